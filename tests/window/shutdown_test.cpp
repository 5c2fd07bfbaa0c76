// The end of the program: every way of closing posts one quit request, the
// caller runs to its end, and the loop then ends with exit code 0.
#include <QMenuBar>
#include <QPushButton>

#include "core/working_values.h"
#include "shell/shell_test_support.h"
#include "ui/window/element_box.h"
#include "ui/window/mainwindow.h"
#include "ui/window/number_field.h"

namespace {

class QuitCounter : public QObject {
 public:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == qApp && event->type() == QEvent::Quit) ++quits;
    return false;
  }
  int quits = 0;
};

}  // namespace

class ShutdownTest : public QObject {
  Q_OBJECT

 private slots:
  void init() { QVERIFY(!ui::Application::Instance()->QuitPending()); }

  void EveryCloseEndsTheLoopWithZero_data() {
    QTest::addColumn<int>("how");
    QTest::newRow("menu command Exit, clicked") << 0;
    QTest::newRow("Alt+E") << 1;
    QTest::newRow("the window's close command") << 2;
    QTest::newRow("the calculation's guard") << 3;
  }
  void EveryCloseEndsTheLoopWithZero() {
    QFETCH(int, how);
    ui_test::ErrorBoxRecorder recorder;
    core::WorkingValues values;
    ui::TForm1 form(values);
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    auto* menu = form.findChild<QMenuBar*>("MainMenu1");
    switch (how) {
      case 0:
        QTest::mouseClick(menu, Qt::LeftButton, {},
                          menu->actionGeometry(menu->actions().front()).center());
        break;
      case 1:
        QTest::keyClick(&form, Qt::Key_E, Qt::AltModifier);
        break;
      case 2:
        form.close();
        break;
      default:
        // Nothing picked: the molar mass is 0, the guard asks to close.
        QTest::mouseClick(form.findChild<QPushButton*>("Button1"), Qt::LeftButton);
        QCOMPARE(form.findChild<ui::NumberField*>("Edit4")->text(), QStringLiteral("Error"));
        break;
    }
    QVERIFY(ui::Application::Instance()->QuitPending());
    // Until the loop takes the request the window stays on the screen.
    QVERIFY(form.isVisible());
    QCOMPARE(QApplication::exec(), 0);
    QVERIFY(!form.isVisible());
    QVERIFY(recorder.Boxes().isEmpty());
  }

  void OneRequestAfterWhatCameBefore() {
    core::WorkingValues values;
    ui::TForm1 form(values);
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    QuitCounter counter;
    qApp->installEventFilter(&counter);
    bool earlier_handled = false;
    QMetaObject::invokeMethod(
        &form, [&earlier_handled] { earlier_handled = true; }, Qt::QueuedConnection);
    form.CloseMainWindow();
    form.CloseMainWindow();  // a second request while one is pending changes nothing
    QCOMPARE(QApplication::exec(), 0);
    qApp->removeEventFilter(&counter);
    QVERIFY(earlier_handled);
    QCOMPARE(counter.quits, 1);
  }
};

TITRATION_UI_TEST_MAIN(ShutdownTest)
#include "shutdown_test.moc"
