// A press with the current lot of the EDTA solution: the factor's result,
// the lot and K it tells the record, the marks on the result field and in
// the menu bar, the warning of an expired lot, and without a lot exactly
// what a press gave before.
#include <QAction>
#include <QMenuBar>
#include <QSignalSpy>
#include <optional>

#include "shell/shell_test_support.h"
#include "ui/window/mainwindow.h"
#include "window/main_window_fixture.h"

namespace {

using Window = ui_test::MainWindow;

ui::WindowTitrant Lot12(const QDate& expires_on) {
  return {QStringLiteral("Lot 12"), "0.9987", QStringLiteral("0.9987"), expires_on};
}

QAction* Mark(Window& window) { return window.form.findChild<QAction*>("TitrantMark1"); }

}  // namespace

class TitrantPressTest : public QObject {
  Q_OBJECT

 private slots:
  // Each case: the lot current at the press (none for "-"), the result
  // shown, the lot and K told with it, and whether it was expired.
  void PressComputesWithTheCurrentLot_data() {
    QTest::addColumn<int>("days_left");  // -1000: no lot
    QTest::addColumn<QString>("element");
    QTest::addColumn<QString>("result");
    QTest::addColumn<QString>("lot");
    QTest::addColumn<QString>("factor");
    QTest::addColumn<bool>("expired");
    QTest::addColumn<int>("messages");
    QTest::newRow("no lot") << -1000 << "Eu"
                            << "15.2%" << QString() << QString() << false << 0;
    QTest::newRow("lot 12") << 30 << "Eu"
                            << "15.18%"
                            << "Lot 12"
                            << "0.9987" << false << 0;
    QTest::newRow("lot 12 on its last day") << 0 << "Eu"
                                            << "15.18%"
                                            << "Lot 12"
                                            << "0.9987" << false << 0;
    QTest::newRow("lot 12 expired yesterday") << -1 << "Eu"
                                              << "15.18%"
                                              << "Lot 12"
                                              << "0.9987" << true << 1;
  }
  void PressComputesWithTheCurrentLot() {
    QFETCH(int, days_left);
    QFETCH(QString, element);
    QFETCH(QString, result);
    QFETCH(QString, lot);
    QFETCH(QString, factor);
    QFETCH(bool, expired);
    QFETCH(int, messages);
    ui_test::ErrorBoxRecorder boxes;
    Window window;
    const QDate expires_on = QDate::currentDate().addDays(days_left);
    window.form.SetTitrantSource([&]() -> std::optional<ui::WindowTitrant> {
      if (days_left == -1000) return std::nullopt;
      return Lot12(expires_on);
    });
    QVERIFY(window.Show());
    QSignalSpy shown(&window.form, &ui::TForm1::ContentShown);
    window.Enter(element, "0.5", "10", "10");
    window.Press();
    QCOMPARE(window.Edit(4)->text(), result);
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown[0][5].toString(), lot);
    QCOMPARE(shown[0][6].toString(), factor);
    QCOMPARE(shown[0][7].toBool(), expired);
    QCOMPARE(boxes.Boxes().size(), messages);
    if (messages > 0) {
      QVERIFY2(boxes.Boxes()[0].text.contains(QStringLiteral("Lot 12 expired on ") +
                                              expires_on.toString(Qt::ISODate)),
               qPrintable(boxes.Boxes()[0].text));
      QVERIFY(boxes.Boxes()[0].text.contains(QStringLiteral("K = 0.9987")));
    }
  }

  // The lot in use is said on the result field and in the menu bar; none
  // leaves both as they always were.
  void TheLotInUseIsNamed() {
    Window window;
    QVERIFY(window.Show());
    const QString tooltip = window.Edit(4)->toolTip();
    const QString description = window.Edit(4)->accessibleDescription();
    QVERIFY(!Mark(window)->isVisible());
    std::optional<ui::WindowTitrant> current = Lot12(QDate::currentDate().addDays(10));
    window.form.SetTitrantSource([&] { return current; });
    QVERIFY(Mark(window)->isVisible());
    QVERIFY(!Mark(window)->isEnabled());
    QCOMPARE(Mark(window)->text(), QStringLiteral("Titrant: Lot 12 (K = 0.9987)"));
    QCOMPARE(window.Edit(4)->toolTip(),
             QStringLiteral("Computed with the titrant lot Lot 12, K = 0.9987."));
    QCOMPARE(window.Edit(4)->accessibleDescription(), window.Edit(4)->toolTip());

    // Made not current elsewhere: the next press finds it so.
    current.reset();
    window.Enter("Eu", "0.5", "10", "10");
    window.Press();
    QCOMPARE(window.Edit(4)->text(), QStringLiteral("15.2%"));
    QVERIFY(!Mark(window)->isVisible());
    QCOMPARE(window.Edit(4)->toolTip(), tooltip);
    QCOMPARE(window.Edit(4)->accessibleDescription(), description);

    current = Lot12(QDate::currentDate().addDays(-3));
    window.form.ShowTitrant(current);
    QCOMPARE(Mark(window)->text(), QStringLiteral("Titrant: Lot 12 (K = 0.9987, expired)"));
  }

  // The mark keeps the window's layout: the menu bar stays one line high
  // and the controls where they are, however long the lot's name.
  void TheMarkKeepsTheLayout() {
    Window window;
    QVERIFY(window.Show());
    QMenuBar* menu = window.form.menuBar();
    const int bar_height = menu->height();
    const QRect result = window.Edit(4)->geometry();
    const QPoint result_on_window = window.Edit(4)->mapTo(&window.form, QPoint());
    ui::WindowTitrant titrant = Lot12(QDate::currentDate());
    titrant.lot = QStringLiteral("EDTA 0.05 M, standardised against zinc, bottle 12 of 40");
    window.form.ShowTitrant(titrant);
    QCoreApplication::processEvents();
    QCOMPARE(menu->height(), bar_height);
    QCOMPARE(window.Edit(4)->geometry(), result);
    QCOMPARE(window.Edit(4)->mapTo(&window.form, QPoint()), result_on_window);
  }

  // A K the record holds but cannot be read computes nothing rather than
  // a content without its factor.
  void UnreadableFactorComputesNothing() {
    ui_test::ErrorBoxRecorder boxes;
    Window window;
    window.form.SetTitrantSource([] {
      return std::optional<ui::WindowTitrant>(
          {QStringLiteral("Lot 7"), "0.5", QStringLiteral("0.5"), QDate::currentDate()});
    });
    QVERIFY(window.Show());
    QSignalSpy shown(&window.form, &ui::TForm1::ContentShown);
    window.Enter("Eu", "0.5", "10", "10");
    window.Press();
    QCOMPARE(shown.size(), 0);
    QVERIFY(window.Edit(4)->text().isEmpty());
    QCOMPARE(boxes.Boxes().size(), 1);
    QVERIFY(boxes.Boxes()[0].text.contains(QStringLiteral("Lot 7")));
  }
};

TITRATION_UI_TEST_MAIN(TitrantPressTest)
#include "titrant_press_test.moc"
