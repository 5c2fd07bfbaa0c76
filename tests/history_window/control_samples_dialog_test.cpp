// "Control samples…" in the History window, offscreen on a real record: the
// fields by the names screen readers read, a sample added with assigned
// limits or with limits frozen from a baseline of selected rows, new limits
// from a date and time, and the refusals told in the dialog with nothing
// kept.
#include <QAccessible>
#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include "history/record.h"
#include "history/uuid.h"
#include "history_window/history_window_fixture.h"
#include "history_window/history_window_support.h"
#include "shell/shell_test_support.h"
#include "ui/history/control_samples_dialog.h"
#include "ui/history/history_extension.h"

namespace {

using ui_test::Row;

// The window on a record of `count` rows of CRM (Cu), contents 15.00 %,
// 15.01 %, ... 15.09 % over and over, and one row of S-1 (Cu).
struct Window : ui_test::HistoryWindowOnRecord {
  explicit Window(int count) {
    std::vector<history::ImportedResult> rows;
    for (int i = 0; i < count; ++i) {
      history::NewResult result = ResultOf(Row("Cu", "15.0" + std::to_string(i % 10)));
      result.uuid = history::NewUuid();
      rows.push_back({result, "CRM"});
    }
    history::NewResult other = ResultOf(Row("Cu", "15.5"));
    other.uuid = history::NewUuid();
    rows.push_back({other, "S-1"});
    if (!record->ImportResults(rows)) qFatal("rows not kept");
    model->Reload();
  }
  ui::ControlSamplesDialog* Open() {
    Command("ControlSamples")->trigger();
    auto* dialog = window().findChild<ui::ControlSamplesDialog*>("ControlSamplesDialog");
    return dialog != nullptr && QTest::qWaitForWindowExposed(dialog) ? dialog : nullptr;
  }
};

// The dialog's field with this accessible name, as a screen reader finds it.
QLineEdit* Field(QWidget* dialog, const QString& name) {
  for (QLineEdit* field : dialog->findChildren<QLineEdit*>()) {
    QAccessibleInterface* read = QAccessible::queryAccessibleInterface(field);
    if (read != nullptr && read->text(QAccessible::Name) == name) return field;
  }
  return nullptr;
}

QString Message(QWidget* dialog) { return dialog->findChild<QLabel*>("Message")->text(); }

void Click(QWidget* dialog, const char* button) {
  dialog->findChild<QPushButton*>(button)->click();
}

}  // namespace

class ControlSamplesDialogTest : public QObject {
  Q_OBJECT

 private slots:
  void init() { ui_test::UseMark('.'); }

  // Assigned limits typed into the named fields, confirmed by Add: the
  // sample is kept with them, listed, and its rows are charted.
  void AddKeepsASampleWithAssignedLimits() {
    Window window(3);
    QVERIFY(window.Show());
    window.Select({0});
    ui::ControlSamplesDialog* dialog = window.Open();
    QVERIFY(dialog != nullptr);
    for (const char* name :
         {"Sample label", "Element", "Assigned value", "Standard deviation", "Starts"}) {
      QVERIFY2(Field(dialog, name) != nullptr, name);
    }
    // The selected row's sample is offered.
    QCOMPARE(Field(dialog, "Sample label")->text(), QStringLiteral("CRM"));
    QCOMPARE(Field(dialog, "Element")->text(), QStringLiteral("Cu"));
    Field(dialog, "Assigned value")->setText("15.05");
    Field(dialog, "Standard deviation")->setText("0.03");
    Field(dialog, "Starts")->setText("2024-01-01T00:00:00+00:00");
    Click(dialog, "Add");
    QCOMPARE(Message(dialog), QStringLiteral("CRM (Cu) is a control sample from now on."));
    const history::ControlSamples kept = window.record->ReadControlSamples();
    QCOMPARE(kept.samples.size(), std::size_t{1});
    QCOMPARE(kept.samples.front().label, std::string("CRM"));
    QCOMPARE(kept.samples.front().element, std::string("Cu"));
    const history::LimitVersion& limits = kept.samples.front().versions.front().limits;
    QCOMPARE(limits.mean, std::int64_t{15050});
    QCOMPARE(limits.standard_deviation, std::int64_t{30});
    QCOMPARE(limits.starts, std::string("2024-01-01T00:00:00+00:00"));
    auto* list = dialog->findChild<QTableWidget*>("ControlSampleList");
    QCOMPARE(list->rowCount(), 1);
    QCOMPARE(list->item(0, 2)->text(),
             QString::fromUtf8("15.050 % ± 0.030 % (assigned), from 2024-01-01T00:00:00+00:00"));
    // The window charts the sample at once.
    QTRY_COMPARE(window.window().Chart()->PointCount(), 3);
  }

  // What cannot be kept is refused in the dialog, in words, and nothing is
  // written.
  void RefusalsAreToldAndKeepNothing_data() {
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("s");
    QTest::addColumn<QString>("starts");
    QTest::addColumn<QString>("message");
    QTest::newRow("no label") << ""
                              << "15"
                              << "0.1"
                              << "2024-01-01T00:00:00+00:00"
                              << "Type the sample label and the element of the control sample.";
    QTest::newRow("a fourth decimal")
        << "CRM"
        << "15.0505"
        << "0.1"
        << "2024-01-01T00:00:00+00:00"
        << "The assigned value must be a number from 0 to 99.999, with at most 3 decimals.";
    QTest::newRow("no s") << "CRM"
                          << "15"
                          << "0"
                          << "2024-01-01T00:00:00+00:00"
                          << "The standard deviation must be a number from 0.001 to 99.999, "
                             "with at most 3 decimals.";
    QTest::newRow("no date")
        << "CRM"
        << "15"
        << "0.1"
        << "yesterday"
        << "The limits must start at a date and time such as 2024-05-01T14:03:07+02:00.";
  }
  void RefusalsAreToldAndKeepNothing() {
    QFETCH(QString, label);
    QFETCH(QString, value);
    QFETCH(QString, s);
    QFETCH(QString, starts);
    QFETCH(QString, message);
    Window window(2);
    QVERIFY(window.Show());
    ui::ControlSamplesDialog* dialog = window.Open();
    QVERIFY(dialog != nullptr);
    Field(dialog, "Sample label")->setText(label);
    Field(dialog, "Element")->setText("Cu");
    Field(dialog, "Assigned value")->setText(value);
    Field(dialog, "Standard deviation")->setText(s);
    Field(dialog, "Starts")->setText(starts);
    Click(dialog, "Add");
    QCOMPARE(Message(dialog), message);
    QVERIFY(window.record->ReadControlSamples().samples.empty());
  }

  // A baseline of at least 20 selected rows of the sample freezes their
  // mean and s as the statistics line shows them; fewer, or rows of
  // another sample among them, are refused.
  void ABaselineIsFrozenFromTheSelectedRows() {
    Window window(21);
    QVERIFY(window.Show());
    QList<int> nineteen;
    for (int row = 0; row < 19; ++row) nineteen << row;
    window.Select(nineteen);
    ui::ControlSamplesDialog* dialog = window.Open();
    QVERIFY(dialog != nullptr);
    dialog->findChild<QCheckBox*>("Baseline")->setChecked(true);
    QVERIFY(!Field(dialog, "Assigned value")->isEnabled());
    Click(dialog, "Add");
    QCOMPARE(Message(dialog),
             QStringLiteral("A baseline needs at least 20 results; 19 are chosen."));
    dialog->close();
    QTRY_VERIFY(window.window().findChild<ui::ControlSamplesDialog*>() == nullptr);

    window.Select({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 21});
    dialog = window.Open();
    QVERIFY(dialog != nullptr);
    Field(dialog, "Sample label")->setText("CRM");
    dialog->findChild<QCheckBox*>("Baseline")->setChecked(true);
    Click(dialog, "Add");
    QCOMPARE(Message(dialog),
             QStringLiteral("1 of the selected results are not of CRM (Cu); a baseline is of the "
                            "control sample's own results."));
    QVERIFY(window.record->ReadControlSamples().samples.empty());
    dialog->close();
    QTRY_VERIFY(window.window().findChild<ui::ControlSamplesDialog*>() == nullptr);

    QList<int> twenty;
    for (int row = 0; row < 20; ++row) twenty << row;
    window.Select(twenty);
    const QString line = window.Statistics()->text();
    dialog = window.Open();
    QVERIFY(dialog != nullptr);
    dialog->findChild<QCheckBox*>("Baseline")->setChecked(true);
    Click(dialog, "Add");
    QCOMPARE(Message(dialog), QStringLiteral("CRM (Cu) is a control sample from now on."));
    const history::ControlSamples kept = window.record->ReadControlSamples();
    QCOMPARE(kept.samples.size(), std::size_t{1});
    const history::ControlLimits& version = kept.samples.front().versions.front();
    QCOMPARE(version.baseline.size(), std::size_t{20});
    QCOMPARE(version.limits.basis, history::LimitBasis::kBaseline);
    // The statistics line's mean and s of the same rows.
    QVERIFY2(line.contains("mean = 15.045 %") && line.contains("s = 0.029 %"), qPrintable(line));
    QCOMPARE(version.limits.mean, std::int64_t{15045});
    QCOMPARE(version.limits.standard_deviation, std::int64_t{29});
  }

  // New limits start a new version of a kept sample, and only of a kept
  // one; adding a kept sample again is refused.
  void NewLimitsAreANewVersion() {
    Window window(2);
    QVERIFY(window.Show());
    window.Select({0});
    ui::ControlSamplesDialog* dialog = window.Open();
    QVERIFY(dialog != nullptr);
    Field(dialog, "Assigned value")->setText("15");
    Field(dialog, "Standard deviation")->setText("0.05");
    Click(dialog, "NewLimits");
    QCOMPARE(Message(dialog),
             QStringLiteral("CRM (Cu) is no control sample yet; Add makes it one."));
    Click(dialog, "Add");
    Click(dialog, "Add");
    QCOMPARE(Message(dialog),
             QStringLiteral("CRM (Cu) is a control sample already; its limits change with New "
                            "limits."));
    Field(dialog, "Assigned value")->setText("15.02");
    Field(dialog, "Starts")->setText("2030-01-01T00:00:00+00:00");
    Click(dialog, "NewLimits");
    QCOMPARE(Message(dialog), QStringLiteral("New limits of CRM (Cu) kept."));
    const history::ControlSamples kept = window.record->ReadControlSamples();
    QCOMPARE(kept.samples.size(), std::size_t{1});
    QCOMPARE(kept.samples.front().versions.size(), std::size_t{2});
    QCOMPARE(kept.samples.front().versions.back().limits.mean, std::int64_t{15020});
    // The list shows the limits in force now: the first, until 2030.
    auto* list = dialog->findChild<QTableWidget*>("ControlSampleList");
    QVERIFY2(list->item(0, 2)->text().startsWith(QString::fromUtf8("15.000 % ± 0.050 %")),
             qPrintable(list->item(0, 2)->text()));
    QVERIFY(list->item(0, 2)->text().endsWith("; 2 versions"));
  }
};

TITRATION_UI_TEST_MAIN(ControlSamplesDialogTest)
#include "control_samples_dialog_test.moc"
