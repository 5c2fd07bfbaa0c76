// The History window's commands act on exactly the results the user chose,
// while another running copy (a program of its own) changes the record
// under an open question or an open editor.
#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QProcess>
#include <QScreen>
#include <QSettings>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <functional>
#include <string>

#include "history/record.h"
#include "history_window/history_window_fixture.h"
#include "history_window/history_window_support.h"
#include "shell/shell_test_support.h"
#include "ui/history/history_export.h"
#include "ui/history/history_model.h"
#include "ui/history/history_window.h"

namespace {

using history::RecordedResult;
using ui_test::Row;
using Window = ui_test::HistoryWindowOnRecord;

// Long enough for the window to follow another program's change (it asks
// the record twice a second).
constexpr int kFollowed = 1200;

// The other program: opens the record, does one thing, closes it.
bool Visit(const std::filesystem::path& file, const QStringList& command) {
  return QProcess::execute(QStringLiteral(RECORD_VISITOR),
                           QStringList{QString::fromStdString(file.string())} + command) == 0;
}

// Runs `meanwhile` once the next reason dialog is up, lets the window
// follow for a while under it, then gives a reason.
void AnswerNextReasonAfter(std::function<void()> meanwhile, ui_test::SeenBox* seen) {
  ui_test::AnswerNextReason(QStringLiteral("end of the series"), seen, [meanwhile] {
    meanwhile();
    QTest::qWait(kFollowed);
  });
}

// Twenty results of Eu labelled S1 to S20, in that order.
std::vector<std::int64_t> LabelledTwenty(Window& window) {
  std::vector<std::int64_t> ids;
  for (int i = 1; i <= 20; ++i) {
    const std::int64_t id = Window::Insert(*window.record, Row("Eu", "15.2"));
    window.record->SetLabel(id, "S" + std::to_string(i), {});
    ids.push_back(id);
  }
  window.model->Reload();
  return ids;
}

std::string LabelOf(const std::vector<RecordedResult>& rows, std::int64_t id) {
  for (const RecordedResult& row : rows) {
    if (row.id == id) return row.label + (row.deleted_at ? " deleted" : "");
  }
  return "missing";
}

}  // namespace

class HistoryCommandsTest : public QObject {
  Q_OBJECT

 private slots:
  // Another copy deletes S3 while the question about S12 is open: S12 is
  // deleted, and S13, which moved into its row, is not.
  void DeleteActsOnTheResultAskedAbout() {
    Window window;
    const std::vector<std::int64_t> ids = LabelledTwenty(window);
    QVERIFY(window.Show());
    window.Select({11});
    ui_test::SeenBox question;
    AnswerNextReasonAfter(
        [&] {
          QVERIFY(Visit(window.file, {"delete", QString::number(ids[2])}));
        },
        &question);
    window.Command("Delete")->trigger();
    QVERIFY(question.seen);
    QCOMPARE(question.text, QStringLiteral("Delete the selected row from the history?"));
    const std::vector<RecordedResult> kept =
        ui_test::Recorded(window.file, history::Visibility::kWithDeleted);
    QCOMPARE(LabelOf(kept, ids[11]), std::string("S12 deleted"));
    QCOMPARE(LabelOf(kept, ids[12]), std::string("S13"));
    QCOMPARE(LabelOf(kept, ids[2]), std::string("S3 deleted"));
    QCOMPARE(window.Table()->model()->rowCount(), 18);
  }

  // Clear deletes the rows the question counted; three presses another
  // copy made while it was open stay.
  void ClearLeavesResultsPressedWhileAsked() {
    Window window;
    for (int i = 0; i < 7; ++i) Window::Insert(*window.record, Row("Eu", "15.2"));
    window.model->Reload();
    QVERIFY(window.Show());
    ui_test::SeenBox question;
    AnswerNextReasonAfter([&] { QVERIFY(Visit(window.file, {"press", "3"})); }, &question);
    window.Command("Clear")->trigger();
    QCOMPARE(question.text, QStringLiteral("Delete all 7 rows of the history?"));
    const std::vector<RecordedResult> live = ui_test::Recorded(window.file);
    QCOMPARE(live.size(), 3u);
    for (const RecordedResult& row : live) QCOMPARE(row.result.element, std::string("Ni"));
  }

  // A row another copy restores while the question is open was not among
  // the rows asked about: it stays live.
  void ClearLeavesResultsRestoredWhileAsked() {
    Window window;
    const std::vector<std::int64_t> ids = LabelledTwenty(window);
    const std::int64_t gone[] = {ids[4]};
    QVERIFY(window.record->MarkDeleted(gone, "test"));
    window.model->Reload();
    QVERIFY(window.Show());
    ui_test::SeenBox question;
    AnswerNextReasonAfter(
        [&] {
          QVERIFY(Visit(window.file, {"restore", QString::number(ids[4])}));
        },
        &question);
    window.Command("Clear")->trigger();
    QCOMPARE(question.text, QStringLiteral("Delete all 19 rows of the history?"));
    const std::vector<RecordedResult> live = ui_test::Recorded(window.file);
    QCOMPARE(live.size(), 1u);
    QCOMPARE(live.front().id, ids[4]);
  }

  // With the deleted shown, a selection of every row copies the live ones
  // only, and their statistics count them alone.
  void CopyLeavesDeletedRowsOut() {
    ui_test::UseMark('.');
    Window window({Row("Eu", "15.2"), Row("Eu", "15.9"), Row("Eu", "15.3"), Row("Eu", "15.2"),
                   Row("Eu", "16.1"), Row("Eu", "15.4"), Row("Eu", "15.3")});
    const std::vector<RecordedResult> all = ui_test::Recorded(window.file);
    const std::int64_t gone[] = {all[1].id, all[4].id};
    QVERIFY(window.record->MarkDeleted(gone, "test"));
    QVERIFY(window.Show());
    auto* restore = window.window().findChild<QWidget*>("RestoreButton");
    QVERIFY(!restore->isVisible());
    window.window().findChild<QCheckBox*>("ShowDeleted")->setChecked(true);
    QVERIFY(restore->isVisible());
    QCOMPARE(window.Table()->model()->rowCount(), 7);
    window.Table()->selectAll();
    QVERIFY(window.Statistics()->text().startsWith(QStringLiteral("n = 5   mean = 15.280 %")));
    window.Command("Copy")->trigger();
    const QStringList lines = QGuiApplication::clipboard()->text().split(u'\n');
    // The header, five rows, a blank line, the statistics line and the end.
    QCOMPARE(lines.size(), 9);
    QVERIFY(!lines.join(u'\n').contains(QStringLiteral("15.90")));
    QVERIFY(!lines.join(u'\n').contains(QStringLiteral("16.10")));
    QVERIFY(lines[7].startsWith(QStringLiteral("n = 5   mean = 15.280 %")));
  }

  // A label being typed when another copy deletes a row is kept, on its
  // own result.
  void LabelBeingTypedSurvivesAnotherCopysChange() {
    Window window;
    const std::vector<std::int64_t> ids = LabelledTwenty(window);
    QVERIFY(window.Show());
    QTableView* table = window.Table();
    table->setCurrentIndex(table->model()->index(15, ui::HistoryModel::kSample));
    table->edit(table->currentIndex());
    auto* editor = table->viewport()->findChild<QLineEdit*>();
    QVERIFY(editor != nullptr);
    editor->setText(QStringLiteral("L-11"));
    QVERIFY(Visit(window.file, {"delete", QString::number(ids[2])}));
    QTest::qWait(kFollowed);
    QCOMPARE(table->viewport()->findChild<QLineEdit*>(), editor);
    ui_test::SeenBox asked;
    ui_test::AnswerNextReason(QStringLiteral("weighed for L-11"), &asked);
    QTest::keyClick(editor, Qt::Key_Return);
    QTRY_COMPARE(LabelOf(ui_test::Recorded(window.file), ids[15]), std::string("L-11"));
    // Followed once the editor closed.
    QTRY_COMPARE(table->model()->rowCount(), 19);
  }

  // Another copy deletes a row after a press: the new row stays current,
  // and the label typed next is its own, not the first row's.
  void KeysStayOnTheirResultWhenAnotherCopyDeletes() {
    Window window;
    const std::vector<std::int64_t> ids = LabelledTwenty(window);
    QVERIFY(window.Show());
    const std::int64_t pressed = window.Press(Row("Eu", "15.3"));
    QVERIFY(Visit(window.file, {"delete", QString::number(ids[6])}));
    QTRY_COMPARE_WITH_TIMEOUT(window.Table()->model()->rowCount(), 20, kFollowed);
    QTableView* table = window.Table();
    QCOMPARE(table->currentIndex().data(ui::HistoryModel::kIdRole).toLongLong(), pressed);
    QVERIFY(table->viewport()->rect().intersects(table->visualRect(table->currentIndex())));
    table->setFocus();
    // Typing on the row edits its label.
    QTest::keyClicks(table, "L");
    auto* editor = table->viewport()->findChild<QLineEdit*>();
    QVERIFY(editor != nullptr);
    QTest::keyClicks(editor, "ot 21");
    QTest::keyClick(editor, Qt::Key_Return);
    const std::vector<RecordedResult> kept = ui_test::Recorded(window.file);
    QTRY_COMPARE(LabelOf(ui_test::Recorded(window.file), pressed), std::string("Lot 21"));
    QCOMPARE(LabelOf(kept, ids[0]), std::string("S1"));
  }

  // Another copy deletes one row and restores another at once, so that as
  // many rows are live as before: the selection stays on its result.
  void SelectionStaysOnItsResultWhenRowsMove() {
    Window window;
    const std::vector<std::int64_t> ids = LabelledTwenty(window);
    const std::int64_t gone[] = {ids[13]};
    QVERIFY(window.record->MarkDeleted(gone, "test"));
    window.model->Reload();
    QVERIFY(window.Show());
    window.Select({11});  // S12
    QCOMPARE(window.Cell(11, ui::HistoryModel::kSample), QStringLiteral("S12"));
    QVERIFY(Visit(window.file, {"swap", QString::number(ids[2]), QString::number(ids[13])}));
    QTest::qWait(kFollowed);
    QCOMPARE(window.Table()->model()->rowCount(), 19);
    const QModelIndexList selected = window.Table()->selectionModel()->selectedRows();
    QCOMPARE(selected.size(), 1);
    QCOMPARE(selected.front().data(ui::HistoryModel::kIdRole).toLongLong(), ids[11]);
    window.Command("Copy")->trigger();
    QVERIFY(QGuiApplication::clipboard()->text().contains(QStringLiteral("\tS12")));
  }

  // Under a filter that hides it, a press's row is still the one the keys
  // label next: the filter is cleared and the new row is current.
  void PressUnderAFilterIsTheRowLabelledNext() {
    Window window({Row("Ni", "7.25"), Row("Ni", "7.3")});
    QVERIFY(window.Show());
    auto* filter = window.window().findChild<QLineEdit*>("HistoryFilter");
    filter->setText(QStringLiteral("Ni"));
    const std::int64_t id = window.Press(Row("Eu", "15.2"));
    QCOMPARE(filter->text(), QString());
    const QModelIndex current = window.Table()->currentIndex();
    QCOMPARE(current.data(ui::HistoryModel::kIdRole).toLongLong(), id);
    QCOMPARE(current.column(), int(ui::HistoryModel::kSample));
  }

  // The record is never an output, by any of its names (Save As refusing
  // it is tested with the other commands' outputs).
  void HardLinkOfTheRecordIsTheRecord() {
    Window window({Row("Eu", "15.2")});
    const std::filesystem::path link = window.file.parent_path() / "copy.csv";
    std::filesystem::create_hard_link(window.file, link);
    QVERIFY(ui::IsRecordFile(window.file, QString::fromStdString(link.string())));
    QVERIFY(ui::IsRecordFile(window.file, QString::fromStdString(window.file.string() + "-wal")));
    QVERIFY(!ui::IsRecordFile(
        window.file, QString::fromStdString((window.file.parent_path() / "other.csv").string())));
  }

  // A label that reverses its text is kept apart in the table and the
  // chart's notes; a label over the bound is refused whole, with a message.
  void LabelsShowAsTypedAndOverlongOnesAreRefused() {
    Window window({Row("Eu", "15.2"), Row("Eu", "15.3")});
    const QString reversing = QStringLiteral("ABC\u202E321cod.exe");
    QAbstractItemModel* table = window.Table()->model();
    const QModelIndex first = table->index(0, ui::HistoryModel::kSample);
    QVERIFY(table->setData(first, reversing));
    QCOMPARE(first.data().toString(), QChar(0x2068) + reversing + QChar(0x2069));
    QCOMPARE(first.data(Qt::EditRole).toString(), reversing);
    QVERIFY(table->setData(table->index(1, ui::HistoryModel::kSample), QStringLiteral("Lot 7")));
    QCOMPARE(table->index(1, ui::HistoryModel::kSample).data().toString(), QStringLiteral("Lot 7"));

    ui_test::ErrorBoxRecorder boxes;
    // Pasted into the editor, as a user does: the editor takes it whole.
    QVERIFY(window.Show());
    QTableView* view = window.Table();
    view->setCurrentIndex(first);
    view->edit(first);
    auto* editor = view->viewport()->findChild<QLineEdit*>();
    QVERIFY(editor != nullptr);
    QGuiApplication::clipboard()->setText(QString(40000, u'z'));
    editor->selectAll();
    editor->paste();
    QTest::keyClick(editor, Qt::Key_Return);
    QTRY_COMPARE(boxes.Boxes().size(), 1);
    QCOMPARE(boxes.Boxes().front().text,
             QStringLiteral("The sample label could not be kept: a label is at most 200 "
                            "characters; this one has 40000."));
    QVERIFY(!table->setData(first, QString(201, u'x')));
    QCOMPARE(boxes.Boxes().size(), 2);
    QCOMPARE(boxes.Boxes()[1].text,
             QStringLiteral("The sample label could not be kept: a label is at most 200 "
                            "characters; this one has 201."));
    QCOMPARE(QString::fromStdString(ui_test::Recorded(window.file).front().label), reversing);
    // Typed over, the longest label is kept with its reason; without one,
    // the record refuses it.
    QVERIFY(!table->setData(first, QString(200, u'y')));
    QVERIFY(table->setData(
        first, QVariant::fromValue(ui::LabelChange{QString(200, u'y'), QStringLiteral("typo")})));
  }

  // At its first opening the latest row, which is current, is whole in
  // view, and Ctrl+End brings it back after Ctrl+Home.
  void LatestRowIsWholeInView() {
    Window window;
    for (int i = 0; i < 60; ++i) Window::Insert(*window.record, Row("Eu", "15.2"));
    window.model->Reload();
    window.window().StartOnLatestRow();
    QVERIFY(window.Show());
    QTableView* table = window.Table();
    const auto whole = [table] {
      return table->viewport()->rect().contains(table->visualRect(table->currentIndex()));
    };
    QCOMPARE(table->currentIndex().row(), 59);
    QVERIFY2(whole(), qPrintable(QStringLiteral("row at %1, %2 high, in a viewport %3 high")
                                     .arg(table->visualRect(table->currentIndex()).y())
                                     .arg(table->visualRect(table->currentIndex()).height())
                                     .arg(table->viewport()->height())));
    QTest::keyClick(table, Qt::Key_Home, Qt::ControlModifier);
    QCOMPARE(table->currentIndex().row(), 0);
    QTest::keyClick(table, Qt::Key_End, Qt::ControlModifier);
    QCOMPARE(table->currentIndex().row(), 59);
    QVERIFY(whole());
  }

  // A size and place kept on a larger screen (or at another scale) opens
  // with the buttons on the screen.
  void KeptGeometryOpensOnTheScreen() {
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    {
      Window window;
      QVERIFY(window.Show());
      window.window().resize(screen.width() / 2, screen.height() / 2);
      window.window().move(screen.left(), screen.bottom() - 40);
      QTest::qWait(50);
    }
    Window again;
    QVERIFY(again.Show());
    const QRect frame = again.window().frameGeometry();
    // A window taller than the screen at its least size starts at its top.
    QVERIFY2(frame.bottom() <= screen.bottom() || frame.top() == screen.top(),
             qPrintable(QStringLiteral("frame %1,%2 %3x%4 on %5x%6")
                            .arg(frame.x())
                            .arg(frame.y())
                            .arg(frame.width())
                            .arg(frame.height())
                            .arg(screen.width())
                            .arg(screen.height())));
    QVERIFY(frame.top() >= screen.top());
  }
};

TITRATION_UI_TEST_MAIN(HistoryCommandsTest)
#include "history_commands_test.moc"
