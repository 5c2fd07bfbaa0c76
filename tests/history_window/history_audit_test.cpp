// Reasons asked in the History window for the changes the audit trail
// keeps, and the Audit trail dialog with its Copy and CSV, on a real record
// file, offscreen.
#include <pwd.h>
#include <unistd.h>
#include <QAbstractItemModel>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include "history/record.h"
#include "history_window/history_window_fixture.h"
#include "history_window/history_window_support.h"
#include "shell/shell_test_support.h"
#include "ui/history/audit_trail_dialog.h"
#include "ui/history/reason_dialog.h"

namespace {

using ui_test::Row;
using Window = ui_test::HistoryWindowOnRecord;

const std::vector<history::HistoryRow> kThree = {Row("Eu", "15.2"), Row("Eu", "15.3"),
                                                 Row("Sr", "10.95")};

QString LoginName() {
  const passwd* entry = getpwuid(getuid());
  return entry != nullptr ? QString::fromLocal8Bit(entry->pw_name) : QString();
}

// What the record's trail says, each entry as "action old>new person: reason".
QStringList Trail(const std::filesystem::path& file) {
  QStringList said;
  std::unique_ptr<history::Record> record = history::Record::Open(file).record;
  for (const history::AuditEntry& entry : record->AuditOfRecord()) {
    said << QString::fromStdString(entry.action + " " + entry.old_label.value_or("") + ">" +
                                   entry.new_label.value_or("") + " " + entry.person + ": " +
                                   entry.reason);
  }
  return said;
}

// Types `label` over the current cell's label in its editor and commits it.
void TypeLabel(Window& window, int row, const QString& label) {
  window.Table()->setFocus();
  window.Table()->setCurrentIndex(window.Table()->model()->index(row, 6));
  QTest::keyClick(window.Table(), Qt::Key_F2);
  QWidget* editor = QApplication::focusWidget();
  QTest::keyClicks(editor, label);
  QTest::keyClick(editor, Qt::Key_Return);
}

}  // namespace

class HistoryAuditTest : public QObject {
  Q_OBJECT

 private slots:
  // The question names its field for screen readers and takes no blank
  // reason; Cancel leaves every row as it was and writes nothing.
  void DeleteAsksAReasonAndCancelChangesNothing() {
    Window window(kThree);
    QVERIFY(window.Show());
    window.Select({0, 2});
    bool checked = false;
    QTimer::singleShot(10, [&] {
      auto* dialog = qobject_cast<ui::ReasonDialog*>(QApplication::activeModalWidget());
      QVERIFY(dialog != nullptr);
      QCOMPARE(dialog->ReasonField()->accessibleName(), QStringLiteral("Reason"));
      QVERIFY(!dialog->ActionButton()->isEnabled());
      QTest::keyClicks(dialog->ReasonField(), "   ");
      QVERIFY(!dialog->ActionButton()->isEnabled());  // blank is no reason
      QTest::keyClick(dialog->ReasonField(), Qt::Key_Return);
      QVERIFY(dialog->isVisible());
      QCOMPARE(dialog->ActionButton()->text(), QStringLiteral("&Delete"));
      checked = true;
      dialog->reject();
    });
    window.Command("Delete")->trigger();
    QVERIFY(checked);
    QCOMPARE(window.StoredContents(), (QStringList{"15.2", "15.3", "10.95"}));
    QVERIFY(Trail(window.file).isEmpty());

    ui_test::SeenBox asked;
    ui_test::AnswerNextReason(QStringLiteral("burette leaked"), &asked);
    window.Command("Delete")->trigger();
    QCOMPARE(asked.text, QStringLiteral("Delete the 2 selected rows from the history?"));
    QCOMPARE(window.StoredContents(), QStringList{"15.3"});
    const QString who = LoginName();
    QCOMPARE(Trail(window.file), (QStringList{"delete > " + who + ": burette leaked",
                                              "delete > " + who + ": burette leaked"}));
  }

  // The first label goes in without a question; typing over it asks why,
  // and Cancel keeps the label it had.
  void ChangingALabelAsksWhyTheFirstDoesNot() {
    Window window(kThree);
    QVERIFY(window.Show());
    int questions = 0;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
      if (qobject_cast<ui::ReasonDialog*>(QApplication::activeModalWidget()) != nullptr) {
        ++questions;
        watch.stop();
        qobject_cast<QDialog*>(QApplication::activeModalWidget())->reject();
      }
    });
    watch.start(5);
    TypeLabel(window, 1, "S-1");
    QTRY_COMPARE(window.Cell(1, 6), QStringLiteral("S-1"));
    QTest::qWait(50);
    QCOMPARE(questions, 0);
    // Typed over: asked, and cancelled by the watch.
    TypeLabel(window, 1, "S-2");
    QTRY_COMPARE(questions, 1);
    QTest::qWait(50);
    QCOMPARE(window.Cell(1, 6), QStringLiteral("S-1"));
    ui_test::SeenBox asked;
    ui_test::AnswerNextReason(QStringLiteral("weighed for sample 2"), &asked);
    TypeLabel(window, 1, "S-2");
    QTRY_COMPARE(window.Cell(1, 6), QStringLiteral("S-2"));
    QCOMPARE(asked.text,
             QStringLiteral("Change the sample label \u201cS-1\u201d to \u201cS-2\u201d?"));
    const QString who = LoginName();
    QCOMPARE(Trail(window.file), (QStringList{"label >S-1 " + who + ": ",
                                              "label S-1>S-2 " + who + ": weighed for sample 2"}));
  }

  // Restore asks why too.
  void RestoreAsksWhy() {
    Window window(kThree);
    const std::int64_t gone[] = {ui_test::Recorded(window.file).front().id};
    QVERIFY(window.record->MarkDeleted(gone, "spilt"));
    window.model->Reload();
    QVERIFY(window.Show());
    window.window().findChild<QCheckBox*>("ShowDeleted")->click();
    window.Select({0});
    ui_test::SeenBox asked;
    ui_test::AnswerNextReason(QStringLiteral("it was not spilt"), &asked);
    window.Command("Restore")->trigger();
    QCOMPARE(asked.text, QStringLiteral("Restore the selected deleted row?"));
    QCOMPARE(window.StoredContents().size(), 3);
    QCOMPARE(Trail(window.file).last(), "restore > " + LoginName() + ": it was not spilt");
  }

  // The trail of the selected rows, or of the whole record, as a table of
  // when, who, the result, what, old → new and why; Copy puts it on the
  // clipboard, Save CSV… in a file.
  void AuditTrailShowsTheChangesCopyAndCsv() {
    Window window(kThree);
    const std::vector<history::RecordedResult> rows = ui_test::Recorded(window.file);
    QVERIFY(window.record->SetLabel(rows[0].id, "A", ""));
    QVERIFY(window.record->SetLabel(rows[0].id, "B", "=typo, \"fixed\""));
    const std::int64_t third[] = {rows[2].id};
    QVERIFY(window.record->MarkDeleted(third, "spilt"));
    // A corrective action stands in the trail among the changes.
    QVERIFY(window.record->AddQcComment(rows[1].id, "1-3s", "Burette recalibrated", "ana"));
    window.model->Reload();
    QVERIFY(window.Show());
    window.Select({0});
    const QString who = LoginName();
    const QString csv_path = window.dir.filePath("trail.csv");
    QStringList shown;
    QString copied;
    QString csv;
    QTimer::singleShot(10, [&] {
      // The audit trail of the selected row or of the whole record?
      auto* choice = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      QVERIFY(choice != nullptr);
      QTimer::singleShot(10, [&] {
        auto* dialog = qobject_cast<ui::AuditTrailDialog*>(QApplication::activeModalWidget());
        QVERIFY(dialog != nullptr);
        auto* table = dialog->findChild<QTableWidget*>("AuditTrailTable");
        QCOMPARE(table->accessibleName(), QStringLiteral("Audit trail"));
        QCOMPARE(table->columnCount(), 6);
        for (int row = 0; row < table->rowCount(); ++row) {
          QStringList cells;
          for (int column = 1; column < 6; ++column) cells << table->item(row, column)->text();
          shown << cells.join(u'|');
        }
        QVERIFY(!table->item(0, 0)->text().isEmpty());  // when
        dialog->findChild<QPushButton*>("AuditCopy")->click();
        copied = QApplication::clipboard()->text();
        ui_test::AcceptNextFileDialog(csv_path);
        dialog->findChild<QPushButton*>("AuditSaveCsv")->click();
        csv = QString::fromStdString(ui_test::ReadFile(csv_path.toStdString()));
        dialog->reject();
      });
      for (QAbstractButton* button : choice->buttons()) {
        if (button->text() == QStringLiteral("&Whole record")) button->click();
      }
    });
    window.Command("AuditTrail")->trigger();
    const QString first = window.Cell(0, 0) + " Eu 15.20 %";
    const QString second = window.Cell(0, 0) + " Eu 15.30 %";
    const QString last = window.Cell(0, 0) + " Sr 10.95 %";
    QCOMPARE(shown, (QStringList{who + "|" + first + "|label|(none) → “A”|",
                                 who + "|" + first + "|label|“A” → “B”|=typo, \"fixed\"",
                                 who + "|" + last + "|deleted||spilt",
                                 "ana|" + second +
                                     "|corrective action|rules broken: 1-3s|Burette "
                                     "recalibrated"}));
    const QStringList lines = copied.split(u'\n');
    QCOMPARE(lines.size(), 6);  // the header, four entries, the end of the last line
    QCOMPARE(lines[0], QStringLiteral("When\tWho\tResult\tWhat\tOld → new\tWhy"));
    QVERIFY2(lines[2].endsWith("\tlabel\t“A” → “B”\t\"=typo, \"\"fixed\"\"\""),
             qPrintable(lines[2]));
    const QStringList records = csv.split(QStringLiteral("\r\n"));
    QCOMPARE(records.size(), 6);
    QCOMPARE(records[0], QStringLiteral("When,Who,Result,What,Old → new,Why"));
    // A reason a spreadsheet would run is kept as text.
    QVERIFY2(records[2].endsWith(",label,“A” → “B”,\"'=typo, \"\"fixed\"\"\""),
             qPrintable(records[2]));
    QVERIFY2(records[3].endsWith(",deleted,,spilt"), qPrintable(records[3]));
  }

  // The exported report marks the result whose label was typed over, and
  // prints its trail; the first label of the other is no change.
  void ReportMarksResultsChangedSinceEntered() {
    Window window(kThree);
    const std::vector<history::RecordedResult> rows = ui_test::Recorded(window.file);
    QVERIFY(window.record->SetLabel(rows[0].id, "S-1", ""));
    QVERIFY(window.record->SetLabel(rows[0].id, "S-2", "weighed for S-2"));
    QVERIFY(window.record->SetLabel(rows[1].id, "S-3", ""));
    window.model->Reload();
    QVERIFY(window.Show());
    window.Select({0, 1});
    const QString target = window.dir.filePath("report.pdf");
    ui_test::AcceptNextFileDialog(target);
    window.Command("ExportPdf")->trigger();
    QVERIFY(QFile::exists(target));
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    QVERIFY2(!pdftotext.isEmpty(), "pdftotext (poppler-utils) is needed");
    QProcess process;
    process.start(pdftotext, {target, QStringLiteral("-")});
    QVERIFY(process.waitForFinished(60000));
    const QString text = QString::fromUtf8(process.readAllStandardOutput()).simplified();
    QCOMPARE(text.count(QStringLiteral("†")), 2);  // the row's mark and the heading's
    QVERIFY2(text.contains(QStringLiteral("† Changed since entered:")), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("Eu 15.20 %: label “S-1” → “S-2”")), qPrintable(text));
    QVERIFY2(text.contains(", by " + LoginName() + ": weighed for S-2"), qPrintable(text));
    QVERIFY2(!text.contains(QStringLiteral("→ “S-3”")), qPrintable(text));
  }
};

TITRATION_UI_TEST_MAIN(HistoryAuditTest)
#include "history_audit_test.moc"
