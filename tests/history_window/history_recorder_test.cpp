// The recorder with the main window, wired as the program wires them: the
// menu command History by Alt+H, a row for every press that shows a content and for
// no other, the former CSV history imported once, and what the user is
// told, once, about a record that is not ours or cannot be written.
#include <sqlite3.h>
#include <QCoreApplication>
#include <QFileDialog>
#include <QProcess>
#include <QStandardPaths>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

#include "core/element_table.h"
#include "history/former_history_text.h"
#include "history/record.h"
#include "history/sqlite_handle.h"
#include "history/timestamp.h"
#include "history_window/history_window_support.h"
#include "shell/shell_test_support.h"
#include "ui/history/history_location.h"
#include "ui/history/history_recorder.h"
#include "ui/history/history_window.h"
#include "ui/window/window_titrant.h"
#include "window/main_window_fixture.h"

namespace {

using history::HistoryRow;
using ui_test::Row;

// The main window and a recorder on a record in a fresh folder, beside a
// former CSV history, connected as the program connects them.
struct Program {
  QTemporaryDir dir;
  std::filesystem::path file;
  std::filesystem::path csv;
  ui_test::MainWindow main;
  ui::HistoryRecorder recorder;

  explicit Program(const std::string& file_name = "history.sqlite")
      : file(std::filesystem::path(dir.path().toStdString()) / file_name),
        csv(std::filesystem::path(dir.path().toStdString()) / "history.csv"),
        recorder(file, csv) {
    QObject::connect(&main.form, &ui::TForm1::ContentShown, &recorder,
                     &ui::HistoryRecorder::Record);
    QObject::connect(&main.form, &ui::TForm1::HistoryRequested, &recorder,
                     &ui::HistoryRecorder::Open);
  }
  QTableView* Table() { return recorder.Window()->findChild<QTableView*>("HistoryTable"); }
  std::vector<history::RecordedResult> Stored() { return ui_test::Recorded(file); }
  // Lets queued notices reach the screen.
  static void Settle() { QCoreApplication::sendPostedEvents(); }
};

// The live rows another program sees when it opens the record and closes
// it again; -1 when it cannot.
qint64 VisitFromAnotherProgram(const std::filesystem::path& file) {
  QProcess visitor;
  visitor.start(QStringLiteral(RECORD_VISITOR), {QString::fromStdString(file.string())});
  if (!visitor.waitForFinished(30000) || visitor.exitStatus() != QProcess::NormalExit ||
      visitor.exitCode() != 0) {
    return -1;
  }
  return visitor.readAllStandardOutput().trimmed().toLongLong();
}

}  // namespace

class HistoryRecorderTest : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    ui_test::UseMark('.');
    QVERIFY(!ui::Application::Instance()->QuitPending());
  }
  void cleanup() { ui_test::UseMark('.'); }

  void FileIsInTheApplicationDataFolder() {
    // Named by the program alone, as before the program had an organisation
    // name, so that the record stays where it always was.
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                           u'/' + QCoreApplication::applicationName();
    QVERIFY(!folder.isEmpty());
    // The test's own data folder, never the user's.
    QVERIFY2(folder.startsWith(qEnvironmentVariable("XDG_DATA_HOME")), qPrintable(folder));
    QCOMPARE(QString::fromStdString(ui::RecordFilePath().string()),
             folder + QStringLiteral("/history.sqlite"));
    QCOMPARE(QString::fromStdString(ui::HistoryFilePath().string()),
             folder + QStringLiteral("/history.csv"));
  }

  void AltHOpensTheWindowThenRaisesIt() {
    Program program;
    ui_test::WriteFile(program.csv, history_test::FormerFile({Row("Eu", "15.2")}));
    QVERIFY(program.main.Show());
    QCOMPARE(program.recorder.Window(), nullptr);
    QTest::keyClick(program.main.Edit(1), Qt::Key_H, Qt::AltModifier);
    ui::HistoryWindow* window = program.recorder.Window();
    QVERIFY(window != nullptr);
    QVERIFY(QTest::qWaitForWindowActive(window));
    QCOMPARE(window->windowTitle(), QStringLiteral("History"));
    QVERIFY(!window->isModal());
    QCOMPARE(program.Table()->model()->rowCount(), 1);
    // Back in the main window, the command raises the same window.
    program.main.form.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&program.main.form));
    QVERIFY(window->isVisible());
    QTest::keyClick(program.main.Edit(2), Qt::Key_H, Qt::AltModifier);
    QCOMPARE(program.recorder.Window(), window);
    QVERIFY(QTest::qWaitForWindowActive(window));
    // The main window goes on working beside it: not modal.
    program.main.form.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&program.main.form));
  }

  void PressAddsRowOnlyWhenAContentShows_data() {
    QTest::addColumn<char>("mark");
    QTest::addColumn<QStringList>("entered");  // element, mass, EDTA volume, Vx
    QTest::addColumn<QString>("shown");
    QTest::addColumn<qint64>("kept");  // the hundredths kept; 0 for no row
    QTest::addColumn<int>("boxes");
    QTest::newRow("a content") << '.' << QStringList{"Eu", "0.5", "10", "10"} << "15.2%"
                               << qint64{1520} << 0;
    QTest::newRow("a content, comma")
        << ',' << QStringList{"Eu", "0,5", "10", "10"} << "15,2%" << qint64{1520} << 0;
    QTest::newRow("a content of Sr")
        << '.' << QStringList{"Sr", "0.25", "12.5", "20"} << "10.95%" << qint64{1095} << 0;
    QTest::newRow("100 % or more: Error")
        << '.' << QStringList{"Eu", "0.05", "10", "10"} << "Error" << qint64{0} << 0;
    QTest::newRow("a reported error")
        << '.' << QStringList{"Eu", "abc", "10", "10"} << "" << qint64{0} << 1;
    QTest::newRow("an overflow reported")
        << '.' << QStringList{"Eu", "1e400", "10", "10"} << "" << qint64{0} << 1;
  }
  void PressAddsRowOnlyWhenAContentShows() {
    QFETCH(char, mark);
    QFETCH(QStringList, entered);
    QFETCH(QString, shown);
    QFETCH(qint64, kept);
    QFETCH(int, boxes);
    ui_test::UseMark(mark);
    ui_test::ErrorBoxRecorder recorder;
    Program program;
    QVERIFY(program.main.Show());
    program.main.Enter(entered[0], entered[1], entered[2], entered[3]);
    program.main.Press();
    Program::Settle();
    QCOMPARE(program.main.Edit(4)->text(), shown);
    QCOMPARE(recorder.Boxes().size(), boxes);
    const std::vector<history::RecordedResult> stored = program.Stored();
    if (kept == 0) {
      QCOMPARE(stored.size(), 0u);
      return;
    }
    QCOMPARE(stored.size(), 1u);
    const history::NewResult& row = stored.front().result;
    QVERIFY2(history::IsTimestamp(row.time), row.time.c_str());
    QCOMPARE(QString::fromStdString(row.element), entered[0]);
    QCOMPARE(QString::fromStdString(row.sample_mass), entered[1]);
    QCOMPARE(QString::fromStdString(row.volume_edta), entered[2]);
    QCOMPARE(QString::fromStdString(row.volume_x), entered[3]);
    QCOMPARE(row.content_hundredths, kept);
  }

  void GuardCloseAddsNoRowAndKeepsEarlierOnes() {
    Program program;
    QVERIFY(program.main.Show());
    program.main.Enter("Eu", "0.5", "10", "10");
    program.main.Press();
    program.main.Edit(3)->setText("0");
    program.main.Press();
    QCOMPARE(program.main.Edit(4)->text(), QStringLiteral("Error"));
    QCOMPARE(QApplication::exec(), 0);
    QCOMPARE(program.Stored().size(), 1u);
  }

  // A file dialog that lists the record's folder, icons and types shown,
  // leaves the record's locks in place: another program that opens and
  // closes the record meanwhile takes nothing away, and the next press
  // reaches it. (Reading the files to tell their type would close them,
  // and on POSIX systems that drops the process's locks.)
  void FileDialogOnTheRecordsFolderLeavesItsLocks() {
    Program program;
    QVERIFY(program.main.Show());
    program.main.Enter("Eu", "0.5", "10", "10");
    program.main.Press();
    QCOMPARE(program.Stored().size(), 1u);
    // Any file dialog of the program, as the print dialog's own would be.
    QFileDialog dialog(&program.main.form, QStringLiteral("Browse"),
                       QString::fromStdString(program.file.parent_path().string()));
    dialog.setViewMode(QFileDialog::Detail);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    auto* files = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
    QVERIFY(files != nullptr);
    QTRY_VERIFY(files->model()->rowCount(files->rootIndex()) >= 3);
    for (int row = 0; row < files->model()->rowCount(files->rootIndex()); ++row) {
      const QModelIndex name = files->model()->index(row, 0, files->rootIndex());
      (void)name.data(Qt::DecorationRole);
      (void)name.siblingAtColumn(2).data();
    }
    QTest::qWait(50);
    dialog.close();
    QCOMPARE(VisitFromAnotherProgram(program.file), 1);
    program.main.Press();
    QCOMPARE(program.Stored().size(), 2u);
    QCOMPARE(VisitFromAnotherProgram(program.file), 2);
  }

  // Opened again after it was closed, the window starts on the latest row,
  // the ones pressed meanwhile included, as at its first opening.
  void ReopenedWindowStartsOnTheLatestRow() {
    Program program;
    QVERIFY(program.main.Show());
    program.main.Enter("Eu", "0.5", "10", "10");
    program.main.Press();
    program.recorder.Open();
    ui::HistoryWindow* window = program.recorder.Window();
    QVERIFY(QTest::qWaitForWindowActive(window));
    window->close();
    for (int press = 0; press < 30; ++press) program.main.Press();
    program.recorder.Open();
    QVERIFY(QTest::qWaitForWindowActive(window));
    QTableView* table = program.Table();
    QCOMPARE(table->model()->rowCount(), 31);
    QTRY_COMPARE(table->currentIndex().row(), 30);
    QTRY_VERIFY(table->viewport()->rect().intersects(table->visualRect(table->currentIndex())));
    // Sorted by content, the latest result is where the sort puts it: a
    // higher content than all the others comes first.
    table->sortByColumn(5, Qt::DescendingOrder);
    window->close();
    program.main.Edit(3)->setText(QStringLiteral("5"));
    program.main.Press();
    program.recorder.Open();
    QVERIFY(QTest::qWaitForWindowActive(window));
    QCOMPARE(table->model()->rowCount(), 32);
    QCOMPARE(table->model()->index(0, 5).data().toString(), QStringLiteral("30.40"));
    QTRY_COMPARE(table->currentIndex().row(), 0);
  }

  void PressShowsItsRowInTheOpenWindow() {
    Program program;
    ui_test::WriteFile(program.csv, history_test::FormerFile({Row("Sr", "10.95")}));
    QVERIFY(program.main.Show());
    program.recorder.Open();
    program.main.form.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&program.main.form));
    program.main.Enter("Eu", "0.5", "10", "10");
    program.main.Press();
    program.main.Press();
    QAbstractItemModel* model = program.Table()->model();
    QCOMPARE(model->rowCount(), 3);
    QCOMPARE(model->index(1, 5).data().toString(), QStringLiteral("15.20"));
    QCOMPARE(model->index(2, 5).data().toString(), QStringLiteral("15.20"));
    QCOMPARE(program.Stored().size(), 3u);
    // The new row is selected, its label ready to be typed.
    const QModelIndexList selected = program.Table()->selectionModel()->selectedRows();
    QCOMPARE(selected.size(), 1);
    QCOMPARE(selected.front().row(), 2);
  }

  void FormerHistoryIsImportedOnceItsDamagedLinesToldOnce() {
    ui_test::ErrorBoxRecorder recorder;
    const std::string text = "\xEF\xBB\xBF" + history_test::FormerFile({Row("Eu", "15.2")}) +
                             "not,a,row\r\n2024-13-01T00:00:00+00:00,Eu,1,1,1,1\r\n" +
                             history_test::FormerRow(Row("Sr", "10.95"));
    QTemporaryDir dir;
    const std::filesystem::path folder(dir.path().toStdString());
    for (int run = 0; run < 2; ++run) {
      Program program;
      std::filesystem::copy(folder, program.file.parent_path(),
                            std::filesystem::copy_options::recursive |
                                std::filesystem::copy_options::overwrite_existing);
      if (run == 0) ui_test::WriteFile(program.csv, text);
      program.recorder.Open();
      Program::Settle();
      QCOMPARE(program.Table()->model()->rowCount(), 2);
      QCOMPARE(program.Table()->model()->index(1, 1).data().toString(), QStringLiteral("Sr"));
      QCOMPARE(recorder.Boxes().size(), 1);  // the second run is not told again
      QCOMPARE(recorder.Boxes().front().caption, ui::Application::Instance()->Title());
      if (run == 0) {
        QCOMPARE(recorder.Boxes().front().text, "2 damaged lines of the former history " +
                                                    QString::fromStdString(program.csv.string()) +
                                                    " were skipped.");
      }
      program.recorder.Window()->close();
      program.recorder.Open();
      Program::Settle();
      QCOMPARE(recorder.Boxes().size(), 1);
      QCOMPARE(ui_test::ReadFile(program.csv), text);  // the former history stays as it was
      program.recorder.Window()->close();
      // The next run starts from this one's folder.
      std::filesystem::copy(program.file.parent_path(), folder,
                            std::filesystem::copy_options::recursive |
                                std::filesystem::copy_options::overwrite_existing);
    }
  }

  // Each press not kept says so, naming its result: the user can tell
  // which of the shown results are not in the record.
  void UnwritableHistoryIsToldAtEachPressAndTheWindowStillComputes() {
    ui_test::ErrorBoxRecorder recorder;
    // A file where the history's folder should be: no user, root included,
    // can create the folder.
    Program program("blocker/history.sqlite");
    ui_test::WriteFile(program.file.parent_path(), "a file");
    QVERIFY(program.main.Show());
    program.main.Enter("Eu", "0.5", "10", "10");
    for (const char* mass : {"0.5", "0.25"}) {
      program.main.Edit(1)->setText(mass);
      program.main.Press();
      Program::Settle();
    }
    QCOMPARE(program.main.Edit(4)->text(), QStringLiteral("30.4%"));
    QCOMPARE(recorder.Boxes().size(), 2);
    const QString why = "The history cannot be written to " +
                        QString::fromStdString(program.file.string()) +
                        ", so the results are not being saved.";
    QCOMPARE(recorder.Boxes()[0].text, "The result 15.20 % (Eu) was not saved. " + why);
    QCOMPARE(recorder.Boxes()[1].text, "The result 30.40 % (Eu) was not saved. " + why);
    QVERIFY(!ui::Application::Instance()->QuitPending());
  }

  // A row the record refuses after it opened (a full disk, here a trigger
  // that says so) is told once, naming the file and the reason; the result
  // still shows and no part of the row is kept.
  void RefusedRowIsToldAtEachPressAndKeepsNothing() {
    ui_test::ErrorBoxRecorder recorder;
    Program program;
    QVERIFY(program.main.Show());
    program.main.Enter("Eu", "0.5", "10", "10");
    program.main.Press();
    Program::Settle();
    QCOMPARE(program.Stored().size(), 1u);
    {
      sqlite3* raw = nullptr;
      QCOMPARE(sqlite3_open(program.file.string().c_str(), &raw), SQLITE_OK);
      history::sqlite::Database db(raw);
      QCOMPARE(history::sqlite::Execute(db.get(),
                                        "CREATE TRIGGER full BEFORE INSERT ON results BEGIN "
                                        "SELECT RAISE(ABORT, 'database or disk is full'); END"),
               SQLITE_OK);
    }
    for (const char* mass : {"0.25", "0.2"}) {
      program.main.Edit(1)->setText(mass);
      program.main.Press();
      Program::Settle();
    }
    QCOMPARE(program.main.Edit(4)->text(), QStringLiteral("38%"));
    QCOMPARE(recorder.Boxes().size(), 2);
    for (const auto& [box, shown] : {std::pair{0, "30.40"}, std::pair{1, "38.00"}}) {
      QCOMPARE(recorder.Boxes()[box].text,
               QStringLiteral("The result %1 % (Eu) was not saved in "
                              "the history %2: database or disk is full")
                   .arg(shown, QString::fromStdString(program.file.string())));
    }
    QCOMPARE(program.Stored().size(), 1u);
  }

  // A press with a current lot of the EDTA solution computes with its K and
  // its row keeps the lot and the K; the next press without one keeps none.
  void PressKeepsItsTitrantLot() {
    Program program;
    {
      history::Record::Opening opening = history::Record::Open(program.file);
      QVERIFY(opening.record);
      history::TitrantLot lot;
      lot.name = "Lot 12";
      lot.factor = "0.9987";
      lot.standardised_on = "2026-12-01";
      lot.standardised_by = "analyst";
      lot.expires_on = "2099-12-31";
      QVERIFY(opening.record->AddTitrantLot(lot, "analyst"));
    }
    bool with_lot = true;
    program.main.form.SetTitrantSource([&with_lot]() -> std::optional<ui::WindowTitrant> {
      if (!with_lot) return std::nullopt;
      return ui::WindowTitrant{QStringLiteral("Lot 12"), "0.9987", QStringLiteral("0.9987"),
                               QDate(2099, 12, 31)};
    });
    QVERIFY(program.main.Show());
    program.main.Enter("Eu", "0.5", "10", "10");
    program.main.Press();
    Program::Settle();
    QCOMPARE(program.main.Edit(4)->text(), QStringLiteral("15.18%"));
    with_lot = false;
    program.main.Press();
    Program::Settle();
    QCOMPARE(program.main.Edit(4)->text(), QStringLiteral("15.2%"));
    const std::vector<history::RecordedResult> stored = program.Stored();
    QCOMPARE(stored.size(), 2u);
    QCOMPARE(stored[0].result.content_hundredths, 1518);
    QVERIFY(stored[0].result.titrant.has_value());
    QCOMPARE(stored[0].result.titrant->lot, std::string("Lot 12"));
    QCOMPARE(stored[0].result.titrant->factor, std::string("0.9987"));
    QVERIFY(!stored[0].result.titrant->expired);
    QCOMPARE(stored[1].result.content_hundredths, 1520);
    QVERIFY(!stored[1].result.titrant.has_value());
  }

  // A record kept by earlier runs is opened as the program starts, its
  // pages checked meanwhile; damaged, it is told at the press and never
  // The record's folder removed while the program runs: the next press
  // starts a new record where it belongs and is kept in it, and says so;
  // the History window then shows the new record.
  void RecordRemovedWhileRunningIsStartedAgain() {
    ui_test::ErrorBoxRecorder recorder;
    Program program("data/history.sqlite");
    QVERIFY(program.main.Show());
    program.main.Enter("Eu", "0.5", "10", "10");
    program.main.Press();
    Program::Settle();
    QCOMPARE(program.Stored().size(), 1u);
    program.recorder.Open();
    QVERIFY(program.recorder.Window() != nullptr);
    std::filesystem::remove_all(program.file.parent_path());
    program.main.Edit(1)->setText(QStringLiteral("0.25"));
    program.main.Press();
    Program::Settle();
    QCOMPARE(program.main.Edit(4)->text(), QStringLiteral("30.4%"));
    QCOMPARE(recorder.Boxes().size(), 1);
    QCOMPARE(recorder.Boxes().front().text,
             "The history " + QString::fromStdString(program.file.string()) +
                 " was removed or replaced while the program ran. A new one is started there, "
                 "and the result 30.40 % (Eu) is kept in it.");
    const std::vector<history::RecordedResult> stored = program.Stored();
    QCOMPARE(stored.size(), 1u);
    QCOMPARE(stored.front().result.content_hundredths, 3040);
    program.main.Press();
    Program::Settle();
    QCOMPARE(program.Stored().size(), 2u);
    QCOMPARE(recorder.Boxes().size(), 1);
    program.recorder.Open();
    QCOMPARE(program.Table()->model()->rowCount(), 2);
  }

  // written to.
  void DamagedRecordOpenedAtTheStartIsNeverWritten() {
    ui_test::ErrorBoxRecorder recorder;
    Program program;
    {
      history::Record::Opening opening = history::Record::Open(program.file);
      QVERIFY(opening.record);
      std::vector<history::NewResult> rows(500, ui_test::Result("Eu", "15.2"));
      QVERIFY(opening.record->InsertAll(rows));
    }
    std::string bytes = ui_test::ReadFile(program.file);
    QVERIFY(bytes.size() > 8192);
    // The second page's header overwritten, the file's own left whole.
    for (std::size_t i = 4096; i < 4096 + 16; ++i) bytes[i] = '\x5A';
    ui_test::WriteFile(program.file, bytes);
    QVERIFY(program.main.Show());
    QTest::qWait(200);  // the start, and the check on its thread
    program.main.Enter("Eu", "0.5", "10", "10");
    program.main.Press();
    Program::Settle();
    QCOMPARE(program.main.Edit(4)->text(), QStringLiteral("15.2%"));
    QCOMPARE(recorder.Boxes().size(), 1);
    const QString file = QString::fromStdString(program.file.string());
    QVERIFY2(recorder.Boxes().front().text.startsWith(
                 "The result 15.20 % (Eu) was not saved in the history " + file + ": "),
             qPrintable(recorder.Boxes().front().text));
    QVERIFY2(recorder.Boxes().front().text.contains(QStringLiteral("damaged")),
             qPrintable(recorder.Boxes().front().text));
    QCOMPARE(ui_test::ReadFile(program.file), bytes);
  }

  void RefusedRecordIsLeftAloneAndToldAtEachPress_data() {
    QTest::addColumn<int>("kind");  // 0: a text file, 1: a folder, 2: a later version
    QTest::addColumn<QString>("told");
    const QString not_ours =
        "The file %1 is not a history of this program. It is left alone, and the results are "
        "not being saved.";
    QTest::newRow("a text file") << 0 << not_ours;
    QTest::newRow("a folder") << 1 << not_ours;
    QTest::newRow("a later version")
        << 2
        << "The history %1 was written by a newer version of this program. It is left alone, "
           "and the results are not being saved.";
  }
  void RefusedRecordIsLeftAloneAndToldAtEachPress() {
    QFETCH(int, kind);
    QFETCH(QString, told);
    ui_test::ErrorBoxRecorder recorder;
    Program program;
    if (kind == 0) {
      ui_test::WriteFile(program.file, "Date,Element\r\n1,2\r\n");
    } else if (kind == 1) {
      std::filesystem::create_directory(program.file);
    } else {
      history::Record::Open(program.file);
      sqlite3* raw = nullptr;
      sqlite3_open(program.file.string().c_str(), &raw);
      history::sqlite::Database db(raw);
      history::sqlite::Execute(db.get(), "PRAGMA user_version = 99");
    }
    const std::string before = kind == 1 ? std::string() : ui_test::ReadFile(program.file);
    QVERIFY(program.main.Show());
    program.main.Enter("Eu", "0.5", "10", "10");
    program.main.Press();
    Program::Settle();
    program.main.Press();
    Program::Settle();
    QCOMPARE(program.main.Edit(4)->text(), QStringLiteral("15.2%"));
    QCOMPARE(recorder.Boxes().size(), 2);
    const QString file = QString::fromStdString(program.file.string());
    for (int box : {0, 1}) {
      QCOMPARE(recorder.Boxes()[box].text,
               "The result 15.20 % (Eu) was not saved. " + told.arg(file));
    }
    // The History command says why it cannot open, each time it is asked.
    program.recorder.Open();
    QCOMPARE(program.recorder.Window(), nullptr);
    QCOMPARE(recorder.Boxes().size(), 3);
    QCOMPARE(recorder.Boxes()[2].text,
             "The history " + file + " cannot be opened. " + told.arg(file));
    if (kind != 1) QCOMPARE(ui_test::ReadFile(program.file), before);
    QVERIFY(!std::filesystem::exists(program.file.string() + "-wal"));
  }
};

TITRATION_UI_TEST_MAIN(HistoryRecorderTest)
#include "history_recorder_test.moc"
