// Hints: the timing rules step by step, the delays from the style, the
// hint's place below the pointer, and the hint of the mass field shown and
// cancelled in a real window.
#include <QApplication>
#include <QLineEdit>
#include <QScreen>
#include <QTest>
#include <QVBoxLayout>

#include "ui/hints/hint_controller.h"
#include "ui/hints/hint_style.h"
#include "ui/hints/hint_timing.h"
#include "ui/hints/hint_window.h"
#include "ui/platform/pointer_image.h"

namespace {

using Step = ui::HintTiming::Step;
using Phase = ui::HintTiming::Phase;

const int kA = 1;  // two controls with hints
const int kB = 2;

// One input per letter: "a"/"b" pointer over control A/B, "n" over a place
// without a hint, "l" leaves A, "p" pause elapsed (may show), "q" pause
// elapsed while the hint may not show (background, pointer gone), "h" hide
// pause elapsed, "c" a click, key, wheel or deactivation.
int Feed(ui::HintTiming& timing, QChar input) {
  switch (input.toLatin1()) {
    case 'a':
      return timing.PointerOver(&kA);
    case 'b':
      return timing.PointerOver(&kB);
    case 'n':
      return timing.PointerOver(nullptr);
    case 'l':
      return timing.PointerLeft(&kA);
    case 'p':
      return timing.PauseElapsed(true);
    case 'q':
      return timing.PauseElapsed(false);
    case 'h':
      return timing.HidePauseElapsed();
    default:
      return timing.Cancel();
  }
}

}  // namespace

class HintTest : public QObject {
  Q_OBJECT

 private slots:
  void Timing_data() {
    QTest::addColumn<QString>("inputs");
    QTest::addColumn<int>("last_steps");
    QTest::addColumn<int>("phase");
    QTest::newRow("entering starts the pause")
        << "a" << int(Step::kStartPause) << int(Phase::kPausing);
    QTest::newRow("a move restarts the pause")
        << "aa" << int(Step::kStartPause) << int(Phase::kPausing);
    QTest::newRow("pause passed: shown") << "ap" << int(Step::kShow) << int(Phase::kShowing);
    QTest::newRow("moves while shown change nothing")
        << "apa" << int(Step::kNothing) << int(Phase::kShowing);
    QTest::newRow("hide pause passed: hidden") << "aph" << int(Step::kHide) << int(Phase::kSpent);
    QTest::newRow("no return while the pointer stays")
        << "apha" << int(Step::kNothing) << int(Phase::kSpent);
    QTest::newRow("no return: a late pause does nothing")
        << "aphap" << int(Step::kNothing) << int(Phase::kSpent);
    QTest::newRow("left and returned: the pause starts again")
        << "aphla" << int(Step::kStartPause) << int(Phase::kPausing);
    QTest::newRow("not in the foreground: nothing shown")
        << "aq" << int(Step::kNothing) << int(Phase::kPausing);
    QTest::newRow("after a refused show a move starts the pause again")
        << "aqa" << int(Step::kStartPause) << int(Phase::kPausing);
    QTest::newRow("click hides at once") << "apc" << int(Step::kHide) << int(Phase::kIdle);
    QTest::newRow("click stops the pause") << "ac" << int(Step::kStopPause) << int(Phase::kIdle);
    QTest::newRow("a pause after a click shows nothing")
        << "acp" << int(Step::kNothing) << int(Phase::kIdle);
    QTest::newRow("leaving hides at once") << "apl" << int(Step::kHide) << int(Phase::kIdle);
    QTest::newRow("onto a place without a hint") << "apn" << int(Step::kHide) << int(Phase::kIdle);
    QTest::newRow("onto another hinted control")
        << "apb" << int(Step::kHide | Step::kStartPause) << int(Phase::kPausing);
    QTest::newRow("hide pause after a cancel does nothing")
        << "apch" << int(Step::kNothing) << int(Phase::kIdle);
  }
  void Timing() {
    QFETCH(QString, inputs);
    QFETCH(int, last_steps);
    QFETCH(int, phase);
    ui::HintTiming timing;
    int steps = 0;
    for (const QChar input : inputs) steps = Feed(timing, input);
    QCOMPARE(steps, last_steps);
    QCOMPARE(int(timing.CurrentPhase()), phase);
  }

  void DelaysComeFromTheStyle() {
    const QStyle* style = QApplication::style();
    QCOMPARE(style->styleHint(QStyle::SH_ToolTip_WakeUpDelay), 500);
    QCOMPARE(style->styleHint(ui::HintStyle::kHintHidePause), 2500);
  }

  void StandardPointerHeightFollowsTheDpi_data() {
    QTest::addColumn<int>("dpi");
    QTest::addColumn<int>("height");
    QTest::newRow("96 DPI") << 96 << 20;
    QTest::newRow("72 DPI") << 72 << 15;
    QTest::newRow("120 DPI") << 120 << 25;
    QTest::newRow("192 DPI") << 192 << 40;
    QTest::newRow("rounded up") << 100 << 21;
    QTest::newRow("rounded down") << 110 << 23;
  }
  void StandardPointerHeightFollowsTheDpi() {
    QFETCH(int, dpi);
    QFETCH(int, height);
    QCOMPARE(ui::StandardPointerImageHeight(dpi), height);
  }

  void WithoutX11TheStandardPointerHeight() {
    QWidget widget;
    QCOMPARE(ui::PointerImageHeight(widget), ui::StandardPointerImageHeight(widget.logicalDpiY()));
  }

  // The corner is the pointer moved down by the image's height, unless the
  // hint would then leave the screen on the right or at the bottom: there
  // it touches that edge instead.
  void HintCornerBelowThePointer_data() {
    QTest::addColumn<QPoint>("pointer");
    QTest::addColumn<int>("image_height");
    QTest::addColumn<bool>("at_right_edge");
    QTest::addColumn<bool>("at_bottom_edge");
    const QRect desktop = QGuiApplication::primaryScreen()->availableGeometry();
    const QPoint inside = desktop.topLeft() + QPoint(100, 100);
    QTest::newRow("open space") << inside << 20 << false << false;
    QTest::newRow("taller image") << inside << 48 << false << false;
    QTest::newRow("screen's top left") << desktop.topLeft() << 32 << false << false;
    QTest::newRow("near the right edge")
        << QPoint(desktop.right() - 5, inside.y()) << 20 << true << false;
    QTest::newRow("near the bottom edge")
        << QPoint(inside.x(), desktop.bottom() - 5) << 20 << false << true;
    QTest::newRow("image reaching below the screen")
        << QPoint(inside.x(), desktop.bottom() - 30) << 32 << false << true;
    QTest::newRow("bottom right corner") << desktop.bottomRight() << 20 << true << true;
  }
  void HintCornerBelowThePointer() {
    QFETCH(QPoint, pointer);
    QFETCH(int, image_height);
    QFETCH(bool, at_right_edge);
    QFETCH(bool, at_bottom_edge);
    ui::HintWindow hint;
    hint.ShowAt("Масса навески, г", pointer, image_height, Qt::LeftToRight);
    const QRect desktop = QGuiApplication::primaryScreen()->availableGeometry();
    // Where the hint was put; the offscreen platform draws a frame around it
    // that no X server puts around a hint.
    const QRect shown(hint.pos(), hint.size());
    QVERIFY(desktop.contains(shown));
    if (at_right_edge) {
      QCOMPARE(shown.right(), desktop.right());
      QVERIFY(shown.left() < pointer.x());
    } else {
      QCOMPARE(shown.left(), pointer.x());
    }
    if (at_bottom_edge) {
      QCOMPARE(shown.bottom(), desktop.bottom());
      QVERIFY(shown.top() < pointer.y() + image_height);
    } else {
      QCOMPARE(shown.top(), pointer.y() + image_height);
    }
  }

  void HintShowsFirstPartAndKeyCancels() {
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* hinted = new QLineEdit;
    hinted->setToolTip("Введите массу навески в граммах.|second part");
    auto* plain = new QLineEdit;
    layout->addWidget(hinted);
    layout->addWidget(plain);
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    const ui::HintWindow* hint = window.findChild<ui::HintWindow*>();
    QCOMPARE(hint, nullptr);  // the hint window belongs to the shell

    QTest::mouseMove(plain);
    QTest::mouseMove(hinted);
    const QWidget* shown = nullptr;
    QVERIFY(QTest::qWaitFor([&] {
      for (QWidget* top : QApplication::topLevelWidgets()) {
        if (top->objectName() == "HintWindow" && top->isVisible()) shown = top;
      }
      return shown != nullptr;
    }));
    const auto* label = qobject_cast<const QLabel*>(shown);
    QCOMPARE(label->text(), QStringLiteral("Введите массу навески в граммах."));
    QCOMPARE(label->textFormat(), Qt::PlainText);
    QCOMPARE(shown->pos(), QCursor::pos() + QPoint(0, ui::PointerImageHeight(*hinted)));
    QTest::keyClick(hinted, Qt::Key_Shift);
    QVERIFY(!shown->isVisible());
  }
};

// The hints as the shell sets them up: its style gives the delays, and one
// controller watches the whole application.
int main(int argc, char** argv) {
  QApplication app(argc, argv);
  app.setStyle(new ui::HintStyle);
  ui::HintController hints(nullptr);
  app.installEventFilter(&hints);
  HintTest test;
  return QTest::qExec(&test, argc, argv);
}
#include "hint_test.moc"
