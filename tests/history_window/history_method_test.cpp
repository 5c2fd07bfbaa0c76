#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTest>

#include "core/decimal_mark.h"
#include "history/method_text.h"
#include "history/record.h"
#include "history_window/history_window_fixture.h"
#include "history_window/history_window_support.h"
#include "shell/shell_test_support.h"
#include "ui/history/method_dialog.h"

// "Method…" in the real History window: the dialog keeps an element's r,
// U and parallels in the record, refuses a method that cannot decide, and
// the statistics line of one sample's parallels (and so Copy) then ends
// with the decision and the stated result.
namespace {

using ui_test::Row;
using Window = ui_test::HistoryWindowOnRecord;

// The figure with the decimal mark in use.
QString Typed(QString text) {
  return text.replace(QRegularExpression(QStringLiteral("(\\d)\\.(\\d)")),
                      QStringLiteral("\\1") + QChar(core::DecimalMark()) + QStringLiteral("\\2"));
}

// Rows pressed in this order with these labels.
std::vector<std::int64_t> Press(Window& window,
                                const std::vector<std::pair<const char*, const char*>>& rows,
                                const std::string& label) {
  std::vector<std::int64_t> ids;
  for (const auto& [element, content] : rows) {
    ids.push_back(window.Press(Row(element, content)));
    window.model->SetLabel(ids.back(), QString::fromStdString(label));
  }
  return ids;
}

// Opens Method… by its Alt key, as a user would, and fills it in.
ui::MethodDialog* OpenMethod(Window& window) {
  // The keys go to the window again once a dialog over it has closed.
  window.window().activateWindow();
  if (!QTest::qWaitForWindowActive(&window.window())) return nullptr;
  QTest::keyClick(&window.window(), Qt::Key_M, Qt::AltModifier);
  const auto dialog = [&] { return window.window().findChild<ui::MethodDialog*>(); };
  return QTest::qWaitFor([&] { return dialog() != nullptr; }, 5000) ? dialog() : nullptr;
}

void Fill(ui::MethodDialog& dialog, const QString& element, const QString& r, const QString& u,
          int parallels) {
  dialog.findChild<QComboBox*>("Element")->setCurrentText(element);
  dialog.findChild<QLineEdit*>("Repeatability limit r")->setText(Typed(r));
  dialog.findChild<QLineEdit*>("Expanded uncertainty U")->setText(Typed(u));
  dialog.findChild<QSpinBox*>("Parallels")->setValue(parallels);
}

}  // namespace

class HistoryMethodTest : public QObject {
  Q_OBJECT

 private slots:
  // The comma, as the labs of the seed's locale type their figures.
  void initTestCase() { ui_test::UseMark(','); }

  void FieldsAreNamedForScreenReaders() {
    Window window({Row("Eu", "15.2")});
    QVERIFY(window.Show());
    ui::MethodDialog* dialog = OpenMethod(window);
    QVERIFY(dialog != nullptr);
    for (const char* name :
         {"Element", "Repeatability limit r", "Expanded uncertainty U", "Parallels"}) {
      const auto* field = dialog->findChild<QWidget*>(name);
      QVERIFY2(field != nullptr, name);
      QCOMPARE(field->accessibleName(), QString::fromLatin1(name));
    }
    // Opened on the current row's element.
    QCOMPARE(dialog->findChild<QComboBox*>("Element")->currentText(), QStringLiteral("Eu"));
  }

  // Two parallels within r are accepted and stated with U; the method is in
  // the record, read back by the dialog, and Copy carries the same line.
  void KeptMethodDecidesTheSelectedParallels() {
    Window window;
    QVERIFY(window.Show());
    Press(window, {{"Eu", "15.20"}, {"Eu", "15.26"}}, "ZN-7");
    ui::MethodDialog* dialog = OpenMethod(window);
    QVERIFY(dialog != nullptr);
    Fill(*dialog, "Eu", "0.08", "0.21", 2);
    dialog->findChild<QPushButton*>("KeepMethod")->click();
    QVERIFY(
        QTest::qWaitFor([&] { return window.window().findChild<ui::MethodDialog*>() == nullptr; }));

    const history::MethodRead kept = window.record->ReadMethod("Eu");
    QVERIFY(kept.method.has_value());
    QCOMPARE(history::MethodSummary(*kept.method, '.'), "r = 0.08 %; U = 0.21 %; 2 parallels");

    window.Select({0, 1});
    const QString decision = Typed(
        "Parallels: |15.20 \u2212 15.26| = 0.06 % \u2264 r = 0.08 %, accepted: 15.23 %   "
        "Result: 15.23 \u00B1 0.21 % (k = 2)");
    QVERIFY2(window.Statistics()->text().endsWith(decision),
             qPrintable(window.Statistics()->text()));
    QGuiApplication::clipboard()->setText("before");
    window.Command("Copy")->trigger();
    const QStringList copied =
        QGuiApplication::clipboard()->text().split(u'\n', Qt::SkipEmptyParts);
    QCOMPARE(copied.back(), window.Statistics()->text());

    // Opened again, the dialog shows the method as kept.
    dialog = OpenMethod(window);
    QVERIFY(dialog != nullptr);
    QCOMPARE(dialog->findChild<QLineEdit*>("Repeatability limit r")->text(), Typed("0.08"));
    QCOMPARE(dialog->findChild<QLineEdit*>("Expanded uncertainty U")->text(), Typed("0.21"));
    dialog->reject();
  }

  // Beyond r: two more are needed, and no final result is stated. Rows of
  // two samples, or another element's, show no decision.
  void ParallelsBeyondRNeedTwoMore() {
    Window window;
    QVERIFY(window.Show());
    QVERIFY(window.record->SetMethod(
        "Eu",
        *[] {
          history::ElementMethod method;
          method.repeatability = *history::ParseMethodLimits("0.08", '.', false);
          method.uncertainty = *history::ParseMethodLimits("0.21", '.', false);
          return std::optional(method);
        }(),
        "anna"));
    Press(window, {{"Eu", "15.20"}, {"Eu", "15.29"}}, "ZN-7");
    Press(window, {{"Eu", "15.22"}}, "ZN-8");
    Press(window, {{"Sr", "15.20"}, {"Sr", "15.29"}}, "ZN-7");
    window.Select({0, 1});
    QVERIFY2(window.Statistics()->text().endsWith(
                 Typed("Parallels: |15.20 \u2212 15.29| = 0.09 % > r = 0.08 %, two more parallels "
                       "needed")),
             qPrintable(window.Statistics()->text()));
    for (const QList<int>& rows : {QList<int>{0, 2}, QList<int>{3, 4}}) {
      window.Select(rows);
      QVERIFY2(!window.Statistics()->text().contains(QStringLiteral("Parallels")),
               qPrintable(window.Statistics()->text()));
    }
  }

  // A method that cannot decide is refused in its own words and nothing is
  // kept; the dialog stays open for the correction.
  void MethodThatCannotDecideIsRefused() {
    Window window({Row("Eu", "15.2")});
    QVERIFY(window.Show());
    struct Case {
      QString r;
      QString u;
      QString told;
    };
    const QList<Case> cases = {
        {"", "0.21", "The method was not kept: r is not set."},
        {"0", "", "The method was not kept: r must be above 0."},
        {"0.08", "20 to 40: 1; 10 to 20: 2",
         "The method was not kept: the ranges of U overlap or are not in order: 20 to 40 % and "
         "10 to 20 %."},
        {"0.08 %", "",
         "r must be a figure up to 100 with at most 6 decimals, or ranges as "
         "\"10 to 20: 0.05; 20 to 40: 0.08\"; \"0.08 %\" is not."},
    };
    ui::MethodDialog* dialog = OpenMethod(window);
    QVERIFY(dialog != nullptr);
    for (const Case& c : cases) {
      ui_test::ErrorBoxRecorder told;
      Fill(*dialog, "Eu", c.r, c.u, 2);
      dialog->findChild<QPushButton*>("KeepMethod")->click();
      QCOMPARE(told.Boxes().size(), 1);
      QCOMPARE(told.Boxes().front().text, Typed(c.told));
      QVERIFY(dialog->isVisible());
    }
    QVERIFY(!window.record->ReadMethod("Eu").method.has_value());
  }
};

TITRATION_UI_TEST_MAIN(HistoryMethodTest)
#include "history_method_test.moc"
