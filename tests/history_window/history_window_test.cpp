// The History window on its own: the table over the kept rows, the
// statistics line for a selection, copy, save, delete and clear, and what
// a screen reader reads.
#include <QAbstractButton>
#include <QAccessible>
#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFont>
#include <QHeaderView>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QScrollBar>
#include <QSettings>
#include <QSplitter>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolTip>

#include "history/content_text.h"
#include "history/record.h"
#include "history_window/history_window_fixture.h"
#include "history_window/history_window_support.h"
#include "shell/shell_test_support.h"
#include "ui/history/history_window.h"

namespace {

using history::HistoryRow;
using Rows = std::vector<HistoryRow>;
using ui_test::Row;

using Window = ui_test::HistoryWindowOnRecord;

// The line's text when fewer than two rows are selected, since one result has no spread to
// compute.
const QString kHint = "Select two or more rows of one element for their statistics.";
// Copy's first line: seven names parted by tabs, though the table itself has nine columns. It
// stays the same with either decimal mark.
const QString kHeader = "Date\tElement\tMass (g)\tV EDTA\tVx\tContent (%)\tSample\n";

const Rows kReplicates = {Row("Eu", "15.2"), Row("Eu", "15.3", "0,49"), Row("Eu", "15.2"),
                          Row("Sr", "10.95"), Row("Sr", "11.05")};

}  // namespace

// Qt Test runs each private slot as a test, with init() before and cleanup() after it. A slot
// ending in _data fills the table for the slot of the same name, which then runs once per row and
// reads its columns with QFETCH. The tests share the program's settings, the clipboard, the
// decimal mark and the default locale, so one that changes them must not rely on what an earlier
// test left there.
class HistoryWindowTest : public QObject {
  Q_OBJECT

 private slots:
  // Taken before any test sets a default locale, so that cleanup() has the one the program started
  // with.
  void initTestCase() { system_locale_ = QLocale(); }
  void init() {
    ui_test::UseMark('.');
    // Each test starts with no size or widths kept by another.
    QSettings().remove(QStringLiteral("HistoryWindow"));
  }
  // The mark and the default locale hold for the whole process. A failed QCOMPARE returns from its
  // test at once, so they are put back here, which also runs after a failure, and not at the end
  // of the tests that change them.
  void cleanup() {
    ui_test::UseMark('.');
    QLocale::setDefault(system_locale_);
  }

  void TableShowsEachRowAsKept_data() {
    QTest::addColumn<char>("mark");
    QTest::addColumn<QStringList>("cells");
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("last");
    // The date in the order of the user's short format, with the year in
    // full and the seconds, at the offset it was pressed with; contents
    // with two decimals and the mark in use.
    QTest::newRow("full stop, English")
        << '.' << QStringList{"5/1/2024 2:03:07 PM", "Eu", "0,49", "10", "10", "15.30"}
        << QLocale(QLocale::English, QLocale::UnitedStates) << "11.05";
    // The mass stays "0,49" in each data row while the content turns from 15.30 to 15,30: the mark
    // in use applies to contents, not to texts typed by the user.
    QTest::newRow("comma, German")
        << ',' << QStringList{"01.05.2024 14:03:07", "Eu", "0,49", "10", "10", "15,30"}
        << QLocale(QLocale::German, QLocale::Germany) << "11,05";
    QTest::newRow("full stop, Japanese")
        << '.' << QStringList{"2024/05/01 14:03:07", "Eu", "0,49", "10", "10", "15.30"}
        << QLocale(QLocale::Japanese, QLocale::Japan) << "11.05";
  }
  void TableShowsEachRowAsKept() {
    QFETCH(char, mark);
    QFETCH(QStringList, cells);
    QFETCH(QLocale, locale);
    QFETCH(QString, last);
    // The mark and the locale are set before the window is built, so it works with them from its
    // first row.
    ui_test::UseMark(mark);
    QLocale::setDefault(locale);
    Window window(kReplicates);
    QCOMPARE(window.Table()->model()->rowCount(), 5);
    // The titrant's lot and K after the label.
    QCOMPARE(window.Table()->model()->columnCount(), 9);
    // Row 1 is compared cell by cell. Its label is empty, and the last row's content is checked as
    // well, so a fault in the mark cannot hide behind a single row.
    for (int column = 0; column < 6; ++column) QCOMPARE(window.Cell(1, column), cells[column]);
    QCOMPARE(window.Cell(1, 6), QString());
    QCOMPARE(window.Cell(4, 5), last);
    QCOMPARE(window.window().windowTitle(), QStringLiteral("History"));
    QVERIFY(!window.window().isModal());
  }

  // Run on an empty record: the names come from the model's columns and need no row.
  void HeadersNameTheColumns() {
    Window window;
    const QStringList expected = {"Date", "Element",     "Mass (g)", "V EDTA",
                                  "Vx",   "Content (%)", "Sample"};
    for (int column = 0; column < 7; ++column) {
      QCOMPARE(window.Table()->model()->headerData(column, Qt::Horizontal).toString(),
               expected[column]);
    }
  }

  // Five rows are there first, so the press lands at index 5. It becomes the sole selected row,
  // and "3.5" is shown as 3.50.
  void NewRowShowsAtTheEndSelected() {
    Window window(kReplicates);
    window.Press(Row("Ca", "3.5"));
    QCOMPARE(window.Table()->model()->rowCount(), 6);
    QCOMPARE(window.Cell(5, 1), QStringLiteral("Ca"));
    QCOMPARE(window.Cell(5, 5), QStringLiteral("3.50"));
    const QModelIndexList selected = window.Table()->selectionModel()->selectedRows();
    QCOMPARE(selected.size(), 1);
    QCOMPARE(selected.front().row(), 5);
    QCOMPARE(window.Table()->currentIndex().column(), 6);  // the label, ready to type
  }

  // Worked for rows 0 to 2: the mean of 15.2, 15.3 and 15.2 is 45.7 / 3 = 15.233. The squared
  // deviations sum to 0.00667, so s = sqrt(0.00667 / 2) = 0.058 and RSD = 0.38 %. The interval is
  // 4.303 * 0.0577 / sqrt(3) = 0.143, with Student's t for two degrees of freedom.
  void StatisticsLineForTheSelection_data() {
    QTest::addColumn<char>("mark");
    QTest::addColumn<QList<int>>("selected");
    QTest::addColumn<QString>("line");
    QTest::newRow("three of Eu") << '.' << QList<int>{0, 1, 2}
                                 << "n = 3   mean = 15.233 %   s = 0.058 %   RSD = 0.38 %   "
                                    "95 % CI \u00B10.143 %   Grubbs: no straggler";
    // The rows are selected in another order than above and give the same figures, with the mark
    // changed in each number.
    QTest::newRow("three of Eu, comma") << ',' << QList<int>{2, 0, 1}
                                        << "n = 3   mean = 15,233 %   s = 0,058 %   RSD = 0,38 %"
                                           "   95 % CI \u00B10,143 %   Grubbs: no straggler";
    // Two results 0.1 apart: s = 0.1 / sqrt(2) = 0.071, and the interval is 12.706 * 0.0707 /
    // sqrt(2) = 0.635. The line ends there, with no word on Grubbs' test for a pair.
    QTest::newRow("two of Sr") << '.' << QList<int>{3, 4}
                               << "n = 2   mean = 11.000 %   s = 0.071 %   RSD = 0.64 %   "
                                  "95 % CI \u00B10.635 %";
    QTest::newRow("two of Sr, comma") << ',' << QList<int>{3, 4}
                                      << "n = 2   mean = 11,000 %   s = 0,071 %   RSD = 0,64 %"
                                         "   95 % CI \u00B10,635 %";
    const QString mixed =
        "The selected rows are for different elements; select rows of one element.";
    QTest::newRow("mixed elements") << '.' << QList<int>{2, 3} << mixed;
    // One row of another element among several is enough to withhold the figures.
    QTest::newRow("mixed elements, comma") << ',' << QList<int>{0, 1, 4} << mixed;
    QTest::newRow("one row") << '.' << QList<int>{1} << kHint;
    QTest::newRow("one row, comma") << ',' << QList<int>{4} << kHint;
    QTest::newRow("none") << '.' << QList<int>{} << kHint;
  }
  // Each row Grubbs' test names is bold with a note, and only while
  // selected: both ends of fourteen results here, each a straggler.
  void GrubbsRowMarkedInTheTable() {
    // Row 0 is 15.1, rows 1 to 12 are 15.2, row 13 is 15.3, and rows 14 and 15 are Sr. The mean is
    // 15.2 and s = sqrt(0.02 / 13) = 0.039, so both ends lie 2.55 s away and neither can be named
    // without the other.
    Rows rows = {Row("Eu", "15.1")};
    rows.insert(rows.end(), 12, Row("Eu", "15.2"));
    rows.insert(rows.end(), {Row("Eu", "15.3"), Row("Sr", "10.95"), Row("Sr", "11.05")});
    Window window(rows);
    QAbstractItemModel* model = window.Table()->model();
    QList<int> eu;
    for (int row = 0; row < 14; ++row) eu << row;
    window.Select(eu);
    QVERIFY2(window.Statistics()->text().endsWith(
                 "Grubbs: 15.10 % is a straggler (5 %); 15.30 % is a straggler (5 %)"),
             qPrintable(window.Statistics()->text()));
    // The note is given twice, as the tooltip and as the accessible description, so a screen
    // reader gets what the bold type tells the eye.
    for (int found : {0, 13}) {
      const QModelIndex cell = model->index(found, 5);
      QCOMPARE(cell.data(Qt::ToolTipRole).toString(),
               QStringLiteral("Grubbs' test: a straggler (5 %)"));
      QCOMPARE(cell.data(Qt::AccessibleDescriptionRole).toString(),
               QStringLiteral("Grubbs' test: a straggler (5 %)"));
      QVERIFY(cell.data(Qt::FontRole).value<QFont>().bold());
    }
    // The mark belongs to the content cell of the row named: a row inside the group has no font of
    // its own, and the Element cell of row 0 has no note.
    QVERIFY(!model->index(1, 5).data(Qt::FontRole).isValid());
    QVERIFY(!model->index(0, 1).data(Qt::ToolTipRole).isValid());
    // With the two Sr rows selected instead, the marks of the Eu rows must go, because they spoke
    // of a test on a group no longer selected.
    window.Select({14, 15});
    for (int found : {0, 13}) {
      QVERIFY(!model->index(found, 5).data(Qt::FontRole).isValid());
      QVERIFY(!model->index(found, 5).data(Qt::ToolTipRole).isValid());
    }
  }

  // The window is not shown here, and the text is compared straight after Select(). For a plain
  // change of selection the line must therefore be up to date without the event loop running.
  void StatisticsLineForTheSelection() {
    QFETCH(char, mark);
    QFETCH(QList<int>, selected);
    QFETCH(QString, line);
    ui_test::UseMark(mark);
    Window window(kReplicates);
    window.Select({0, 3});  // a selection before, replaced
    window.Select(selected);
    QCOMPARE(window.Statistics()->text(), line);
    QVERIFY(window.Statistics()->isReadOnly());
  }

  // The key press goes to the table itself, so this covers its own handling of Ctrl+A, which
  // Select() in the fixture goes round. All five rows, Eu and Sr, give the message on mixed
  // elements.
  void SelectAllByKeyboardMixesNothing() {
    Window window(kReplicates);
    QVERIFY(window.Show());
    window.Table()->setFocus();
    QTest::keyClick(window.Table(), Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(window.Table()->selectionModel()->selectedRows().size(), 5);
    QCOMPARE(window.Statistics()->text(),
             "The selected rows are for different elements; select rows of one element.");
  }

  void ScreenReadersReadTableAndStatistics() {
    ui_test::UseMark(',');
    Window window(kReplicates);
    QVERIFY(window.Show());
    window.Select({3, 4});
    // The interface belongs to Qt's accessibility cache, so the test must not delete it.
    QAccessibleInterface* table = QAccessible::queryAccessibleInterface(window.Table());
    QVERIFY(table != nullptr);
    QCOMPARE(table->role(), QAccessible::Table);
    QCOMPARE(table->text(QAccessible::Name), QStringLiteral("Results"));
    QAccessibleTableInterface* cells = table->tableInterface();
    QVERIFY(cells != nullptr);
    QCOMPARE(cells->rowCount(), 5);
    QCOMPARE(cells->columnCount(), 9);
    QCOMPARE(cells->columnDescription(5), QStringLiteral("Content (%)"));
    // A cell is read out as it is displayed, with two decimals and the mark in use, so the comma
    // set above has to appear here too.
    QCOMPARE(cells->cellAt(3, 5)->text(QAccessible::Name), QStringLiteral("10,95"));
    QCOMPARE(cells->cellAt(0, 1)->text(QAccessible::Name), QStringLiteral("Eu"));
    QCOMPARE(cells->selectedRowCount(), 2);

    // The figures are the line's text, as a screen reader reads a field.
    QAccessibleInterface* line = QAccessible::queryAccessibleInterface(window.Statistics());
    QVERIFY(line != nullptr);
    QCOMPARE(line->text(QAccessible::Name), QStringLiteral("Statistics"));
    QVERIFY(line->state().readOnly);
    QVERIFY(line->state().focusable);
    QAccessibleTextInterface* text = line->textInterface();
    QVERIFY(text != nullptr);
    QCOMPARE(text->text(0, text->characterCount()),
             "n = 2   mean = 11,000 %   s = 0,071 %   RSD = 0,64 %   95 % CI \u00B10,635 %");
    // The text interface fetched earlier is read again after the selection is emptied: it has to
    // follow the line and not hold the text from when it was queried.
    window.Select({});
    QCOMPARE(text->text(0, text->characterCount()), kHint);
  }

  void CopyPutsHeaderAndSelectedRows_data() {
    QTest::addColumn<int>("how");
    QTest::addColumn<char>("mark");
    QTest::addColumn<QString>("text");
    // Copy differs from what the cells show: the time is the kept text with its offset, not the
    // locale's format, and the content is 15.3, not 15.30. The tab before each line end stands
    // before an empty label.
    const QString full_stop = kHeader +
                              "2024-05-01T14:03:07+02:00\tEu\t0,49\t10\t10\t15.3\t\n"
                              "2024-05-01T14:03:07+02:00\tSr\t0.5\t10\t10\t10.95\t\n";
    const QString comma = kHeader +
                          "2024-05-01T14:03:07+02:00\tEu\t0,49\t10\t10\t15,3\t\n"
                          "2024-05-01T14:03:07+02:00\tSr\t0.5\t10\t10\t10,95\t\n";
    QTest::newRow("Ctrl+C") << 0 << '.' << full_stop;
    QTest::newRow("Ctrl+C, comma") << 0 << ',' << comma;
    QTest::newRow("context menu Copy") << 1 << '.' << full_stop;
    QTest::newRow("context menu Copy, comma") << 1 << ',' << comma;
  }
  void CopyPutsHeaderAndSelectedRows() {
    QFETCH(int, how);
    QFETCH(char, mark);
    QFETCH(QString, text);
    ui_test::UseMark(mark);
    Window window(kReplicates);
    QVERIFY(window.Show());
    // A known text goes in first, so the copy expected below cannot be one left by an earlier data
    // row.
    QGuiApplication::clipboard()->setText("before");
    window.Table()->setFocus();
    // Row 3 is selected before row 1, yet the expected text has row 1 first: rows are copied in
    // table order. They are of two elements, so no statistics follow them.
    window.Select({3, 1});
    if (how == 0) {
      QTest::keyClick(window.Table(), Qt::Key_C, Qt::ControlModifier);
    } else {
      // Picks the menu's Copy as a user would: by its accelerator.
      QTimer::singleShot(0, [] {
        // Runs while the menu is open. If no popup is active nothing is pressed, and the
        // comparison of the clipboard at the end decides.
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (menu != nullptr) QTest::keyClick(menu, Qt::Key_C);
      });
      QWidget* viewport = window.Table()->viewport();
      QContextMenuEvent event(QContextMenuEvent::Mouse, viewport->rect().center(),
                              viewport->mapToGlobal(viewport->rect().center()));
      // The key's timer is set before this call because the menu is handled inside it: the
      // clipboard is compared right afterwards, with no further turn of the event loop.
      QCoreApplication::sendEvent(viewport, &event);
    }
    QCOMPARE(QGuiApplication::clipboard()->text(), text);
  }

  void CopyWithoutSelectionKeepsTheClipboard() {
    Window window(kReplicates);
    QVERIFY(window.Show());
    QGuiApplication::clipboard()->setText("before");
    window.Table()->setFocus();
    window.Select({});
    // Making a cell current also selects its row in the view, so the selection is cleared again
    // after it. What remains is a current row that is not selected, and Copy must go by the
    // selection.
    window.Table()->setCurrentIndex(window.Table()->model()->index(2, 0));
    window.Table()->selectionModel()->clearSelection();
    QTest::keyClick(window.Table(), Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("before"));
  }

  void SaveAsWritesCsv_data() {
    QTest::addColumn<char>("mark");
    // The buttons are found by their full text, so the ampersand of the mnemonic is part of the
    // choice.
    QTest::addColumn<QString>("choice");  // the answer to "selected or whole?"
    QTest::addColumn<QByteArray>("csv");
    const QByteArray full_stop_first =
        "Date,Element,Mass (g),V EDTA,Vx,Content (%),Sample\r\n"
        "2024-05-01T14:03:07+02:00,Eu,0.5,10,10,15.2,'=cmd\r\n";
    // The separator here is a comma, so the mass "0,49" has to be quoted or it would split into
    // two fields. Lines end in CR LF, and the element with an accent is expected as UTF-8.
    QTest::newRow("full stop: comma-separated")
        << '.' << "&Whole record"
        << full_stop_first +
               "2024-05-01T14:03:07+02:00,Eu,\"0,49\",10,10,15.3,\r\n"
               "2024-05-01T14:03:07+02:00,\u00C9u,0.5,10,10,10.95,\r\n";
    // With a decimal comma the fields are parted by semicolons, so 15,2 and 0,49 need no quotes.
    QTest::newRow("comma: semicolon-separated")
        << ',' << "&Whole record"
        << QByteArray(
               "Date;Element;Mass (g);V EDTA;Vx;Content (%);Sample\r\n"
               "2024-05-01T14:03:07+02:00;Eu;0.5;10;10;15,2;'=cmd\r\n"
               "2024-05-01T14:03:07+02:00;Eu;0,49;10;10;15,3;\r\n"
               "2024-05-01T14:03:07+02:00;\u00C9u;0.5;10;10;10,95;\r\n");
    // The header and the first row alone, without the two rows that were not selected.
    QTest::newRow("only the selected row") << '.' << "&Selected rows" << full_stop_first;
  }
  void SaveAsWritesCsv() {
    QFETCH(char, mark);
    QFETCH(QString, choice);
    QFETCH(QByteArray, csv);
    ui_test::UseMark(mark);
    Window window({Row("Eu", "15.2"), Row("Eu", "15.3", "0,49"), Row("\u00C9u", "10.95")});
    // A label a spreadsheet would run as a formula is saved as a text.
    QVERIFY(window.Table()->model()->setData(window.Table()->model()->index(0, 6), "=cmd"));
    QVERIFY(window.Show());
    // A selection is needed for the question "selected or whole?" to come up. The tests below that
    // save with nothing selected wait for the file dialog alone.
    window.Select({0});
    const QString target = window.dir.filePath("saved.csv");
    ui_test::SeenBox box;
    ui_test::ClickNextBoxButton(choice, &box);
    // Both helpers are set before trigger(), which blocks first in the question and then in the
    // file dialog. Each looks every 10 ms for its own kind of modal window and waits on while the
    // other kind is in front, so the two do not get in each other's way.
    ui_test::AcceptNextFileDialog(target);
    window.Command("SaveAs")->trigger();
    QCOMPARE(box.text, QStringLiteral("Save the selected row or the whole record?"));
    QFile saved(target);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    // Compared byte for byte, since line ends, quoting and encoding are what a spreadsheet depends
    // on. The label "=cmd" comes out as '=cmd, with an apostrophe before it.
    QCOMPARE(saved.readAll(), csv);
  }

  void SaveAsRefusesTheRecordsOwnFiles_data() {
    // The names cover the database, the two files SQLite keeps beside it in write-ahead mode, and
    // two other names for the database file. A comparison of paths as text would miss the last
    // two.
    QTest::addColumn<QString>("name");
    QTest::newRow("database") << "history.sqlite";
    QTest::newRow("write-ahead log") << "history.sqlite-wal";
    QTest::newRow("shared memory") << "history.sqlite-shm";
    QTest::newRow("a link to the database") << "link-to-record.sqlite";
    QTest::newRow("a hard link of the database") << "hard-link.csv";
  }
  void SaveAsRefusesTheRecordsOwnFiles() {
    QFETCH(QString, name);
    ui_test::ErrorBoxRecorder recorder;
    Window window(kReplicates);
    QVERIFY(window.Show());
    const QString target = window.dir.filePath(name);
    // The links are made after the window has opened its record, so they point at a file that is
    // in use.
    if (name.startsWith("link")) {
      QVERIFY(QFile::link(window.dir.filePath("history.sqlite"), target));
    } else if (name.startsWith("hard")) {
      // A hard link is a second name for the same file with nothing to resolve, so it can be
      // recognised by the file's identity and not by its path.
      std::filesystem::create_hard_link(window.file, target.toStdString());
    }
    // The target has to be there already. The log and shared memory files exist while the record
    // is open, and without a file in place the dialog would not ask whether to replace it.
    QVERIFY(QFile::exists(target));
    // The bytes are taken before and compared after, so even a refusal that came after the file
    // had been cut short would show.
    const QByteArray before = QByteArray::fromStdString(ui_test::ReadFile(target.toStdString()));
    ui_test::AcceptNextFileDialog(target);
    ui_test::SeenBox replace;  // the file dialog's own "replace it?", answered Yes
    ui_test::AnswerNextBox(QMessageBox::Yes, &replace);
    window.Command("SaveAs")->trigger();
    // The user said Yes to replacing the file, so the refusal must come from the window and not
    // from the file dialog.
    QVERIFY(replace.seen);
    QCOMPARE(recorder.Boxes().size(), 1);
    QVERIFY2(recorder.Boxes().front().text.contains("is the record itself"),
             qPrintable(recorder.Boxes().front().text));
    QCOMPARE(QByteArray::fromStdString(ui_test::ReadFile(target.toStdString())), before);
    QCOMPARE(window.StoredContents().size(), 5);
  }

  // The file dialog accepts the path, so the failure comes when the file is written. One box names
  // the whole target path, and no file is left behind.
  void SaveAsIntoAMissingFolderSaysSo() {
    ui_test::ErrorBoxRecorder recorder;
    Window window(kReplicates);
    QVERIFY(window.Show());
    const QString target = window.dir.filePath("missing/saved.csv");
    ui_test::AcceptNextFileDialog(target);
    window.Command("SaveAs")->trigger();
    QVERIFY(!QFile::exists(target));
    QCOMPARE(recorder.Boxes().size(), 1);
    QVERIFY2(
        recorder.Boxes().front().text.startsWith("The history could not be saved as " + target),
        qPrintable(recorder.Boxes().front().text));
  }

  void DeleteAndClearAskFirst_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<bool>("yes");
    QTest::addColumn<QString>("question");
    // Given as stored, such as "15.2". The test derives the two decimals of the table from it.
    QTest::addColumn<QStringList>("left");  // contents left in window and record
    QTest::addColumn<QStringList>("all");
    const QStringList all = {"15.2", "15.3", "15.2", "10.95", "11.05"};
    QTest::newRow("Delete, No") << "Delete" << false
                                << "Delete the 2 selected rows from the history?" << all << all;
    // Rows 1 and 3, which are 15.3 and 10.95, go, so 15.2, 15.2 and 11.05 are left.
    QTest::newRow("Delete, Yes") << "Delete" << true
                                 << "Delete the 2 selected rows from the history?"
                                 << QStringList{"15.2", "15.2", "11.05"} << all;
    QTest::newRow("Clear, No") << "Clear" << false << "Delete all 5 rows of the history?" << all
                               << all;
    // Clear takes all five rows although two are selected, and its question gives the number of
    // all rows.
    QTest::newRow("Clear, Yes") << "Clear" << true << "Delete all 5 rows of the history?"
                                << QStringList{} << all;
  }
  void DeleteAndClearAskFirst() {
    QFETCH(QString, command);
    QFETCH(bool, yes);
    QFETCH(QString, question);
    QFETCH(QStringList, left);
    QFETCH(QStringList, all);
    Window window(kReplicates);
    QVERIFY(window.Show());
    window.Select({1, 3});
    ui_test::SeenBox box;
    // An empty reason makes the helper press Cancel, which is the "No" of the data rows. It is set
    // before trigger(), which does not return while the dialog is open.
    ui_test::AnswerNextReason(yes ? QStringLiteral("wrong samples") : QString(), &box);
    window.Command(command.toLatin1().constData())->trigger();
    QVERIFY(box.seen);
    QCOMPARE(box.caption, ui::Application::Instance()->Title());
    QCOMPARE(box.text, question);
    // Shown with two decimals.
    QStringList shown;
    QStringList left_shown;
    for (int row = 0; row < window.Table()->model()->rowCount(); ++row) {
      shown << window.Cell(row, 5);
    }
    // 15.2 becomes "15.20", the form of the Content column, so one list can be checked against
    // both the table and the record.
    for (const QString& content : left) left_shown << QString::number(content.toDouble(), 'f', 2);
    QCOMPARE(shown, left_shown);
    // Read through a new opening of the file, so a change made in the table but not written to the
    // record would be found. With deleted rows included, all five come back whatever the answer
    // was.
    QCOMPARE(window.StoredContents(), left);
    // Nothing leaves the record.
    QCOMPARE(window.StoredContents(history::Visibility::kWithDeleted), all);
  }

  // The Delete key must reach the command through the table, which therefore needs the focus. With
  // one row selected the question is in the singular.
  void DeleteKeyAsksForTheSelectedRow() {
    Window window(kReplicates);
    QVERIFY(window.Show());
    window.Table()->setFocus();
    window.Select({4});
    ui_test::SeenBox box;
    ui_test::AnswerNextReason(QStringLiteral("spilt"), &box);
    QTest::keyClick(window.Table(), Qt::Key_Delete);
    QCOMPARE(box.text, QStringLiteral("Delete the selected row from the history?"));
    QCOMPARE(window.StoredContents().size(), 4);
    QCOMPARE(window.Table()->model()->rowCount(), 4);
  }

  void DeleteKeepsRowsAnotherInstanceAdded() {
    Window window(kReplicates);
    // A second opening of the same file stands in for another running copy: what it writes does
    // not pass through this window's model.
    std::unique_ptr<history::Record> other = history::Record::Open(window.file).record;
    Window::Insert(*other, Row("Ni", "7.25"));
    QVERIFY(window.Show());
    window.Select({0});
    ui_test::SeenBox box;
    ui_test::AnswerNextReason(QStringLiteral("spilt"), &box);
    window.Command("Delete")->trigger();
    // The row is deleted from the record by itself. Writing back the rows the window knew would
    // have lost 7.25.
    QCOMPARE(window.StoredContents(), (QStringList{"15.3", "15.2", "10.95", "11.05", "7.25"}));
    // The deleted row leaves at once, the other copy's row shows as it would
    // anyway.
    QCOMPARE(window.Cell(0, 5), QStringLiteral("15.30"));
    // Five rows again: the first five less the one deleted, plus the one added by the other copy.
    // The second allowed is for the window to notice it.
    QTRY_COMPARE_WITH_TIMEOUT(window.Table()->model()->rowCount(), 5, 1000);
    QCOMPARE(window.Cell(4, 1), QStringLiteral("Ni"));
  }

  void ClearLeavesRowsAnotherInstanceAddedSinceTheWindowRead() {
    Window window(kReplicates);
    QVERIFY(window.Show());
    window.window().findChild<QTimer*>()->stop();  // the window has not looked again yet
    std::unique_ptr<history::Record> other = history::Record::Open(window.file).record;
    // Added with the timer stopped, so the window still counts five rows when Clear asks.
    Window::Insert(*other, Row("Ni", "7.25"));
    ui_test::SeenBox box;
    ui_test::AnswerNextReason(QStringLiteral("end of the series"), &box);
    window.Command("Clear")->trigger();
    QCOMPARE(box.text, QStringLiteral("Delete all 5 rows of the history?"));
    // Clear deletes the rows the user was asked about. The sixth was not in the question, so it
    // stays in the record.
    QCOMPARE(window.StoredContents(), QStringList{"7.25"});
    // The timer is still stopped, so the row shown here was fetched by Clear itself.
    QCOMPARE(window.Cell(0, 1), QStringLiteral("Ni"));
  }

  void ShowDeletedGreysThemAndRestoreBringsThemBack() {
    Window window(kReplicates);
    QVERIFY(window.Show());
    window.Select({1, 3});
    ui_test::SeenBox box;
    ui_test::AnswerNextReason(QStringLiteral("spilt"), &box);
    window.Command("Delete")->trigger();
    QCOMPARE(window.Table()->model()->rowCount(), 3);
    QAction* restore = window.Command("Restore");
    // Restore is out of sight while no deleted row can be seen.
    QVERIFY(!restore->isVisible());

    auto* show_deleted = window.window().findChild<QCheckBox*>("ShowDeleted");
    show_deleted->click();
    QVERIFY(restore->isVisible());
    QCOMPARE(window.Table()->model()->rowCount(), 5);
    // Taken from the palette and not written as a fixed colour, so the test holds under any
    // desktop theme.
    const QColor grey = QApplication::palette().color(QPalette::Disabled, QPalette::Text);
    QAbstractItemModel* model = window.Table()->model();
    QCOMPARE(model->index(1, 5).data(Qt::ForegroundRole).value<QColor>(), grey);
    // A live row gives no colour at all and is drawn in the view's own.
    QVERIFY(!model->index(0, 5).data(Qt::ForegroundRole).isValid());
    // Deleted rows count in no statistics, and take no label.
    window.Select({0, 1, 2});
    // Three rows are selected, but row 1 is deleted, so n = 2.
    QVERIFY2(window.Statistics()->text().startsWith("n = 2 "),
             qPrintable(window.Statistics()->text()));
    QVERIFY(!(model->flags(model->index(1, 6)) & Qt::ItemIsEditable));
    QVERIFY(window.Command("Delete")->isEnabled());  // rows 0 and 2 are live
    QVERIFY(restore->isEnabled());
    // Row 3 is the second of the two deleted rows. Restoring it brings back 10.95, while row 1
    // stays deleted and grey.
    window.Select({3});
    QVERIFY(restore->isEnabled());
    ui_test::AnswerNextReason(QStringLiteral("it was not spilt"), &box);
    restore->trigger();
    QCOMPARE(window.StoredContents(), (QStringList{"15.2", "15.2", "10.95", "11.05"}));
    QVERIFY(!model->index(3, 5).data(Qt::ForegroundRole).isValid());  // no longer grey
    QCOMPARE(model->index(1, 5).data(Qt::ForegroundRole).value<QColor>(), grey);
    // Deleted while shown: it stays, greyed.
    window.Select({0});
    ui_test::AnswerNextReason(QStringLiteral("spilt"), &box);
    window.Command("Delete")->trigger();
    QCOMPARE(model->rowCount(), 5);
    QCOMPARE(model->index(0, 5).data(Qt::ForegroundRole).value<QColor>(), grey);
    QCOMPARE(window.StoredContents(), (QStringList{"15.2", "10.95", "11.05"}));
    show_deleted->click();
    // Rows 0 and 1 are deleted at this point, so hiding the deleted rows takes five down to three.
    QCOMPARE(window.Table()->model()->rowCount(), 3);
  }

  void LabelIsEditedInPlaceAndKeptAtOnce_data() {
    QTest::addColumn<int>("how");  // 0: F2, 1: typing on the row, 2: double click
    QTest::newRow("F2") << 0;
    QTest::newRow("typing") << 1;
    QTest::newRow("double click") << 2;
  }
  void LabelIsEditedInPlaceAndKeptAtOnce() {
    QFETCH(int, how);
    Window window(kReplicates);
    QVERIFY(window.Show());
    QTableView* table = window.Table();
    table->setFocus();
    // The user is on the Element cell of the second row.
    table->setCurrentIndex(table->model()->index(1, 1));
    if (how == 0) {
      QTest::keyClick(table, Qt::Key_F2);
    } else if (how == 1) {
      QTest::keyClicks(table, "L");
    } else {
      // The Sample cell must be in view first, or its rectangle could lie outside the viewport and
      // the clicks would miss it.
      table->scrollTo(table->model()->index(1, 6));
      const QRect cell = table->visualRect(table->model()->index(1, 6));
      QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, cell.center());
      QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, cell.center());
    }
    auto* editor = table->findChild<QLineEdit*>();
    QVERIFY(editor != nullptr);
    // When typing opens the editor, the "L" pressed on the table is already its first letter, so
    // "ot 7" is left to type. In each case the label cell is edited, though the current cell is
    // the element's.
    QTest::keyClicks(editor, how == 1 ? "ot 7" : "Lot 7");
    QTest::keyClick(editor, Qt::Key_Return);
    // The delegate commits once the key's handling has returned.
    QTRY_COMPARE(window.Cell(1, 6), QStringLiteral("Lot 7"));
    // Read from the file again, since the label must be stored at once and not when the window
    // closes.
    const std::vector<history::RecordedResult> stored = ui_test::Recorded(window.file);
    QCOMPARE(QString::fromStdString(stored[1].label), QStringLiteral("Lot 7"));
    const std::vector<history::AuditEntry> audit = window.record->AuditOf(stored[1].id);
    // One entry in all: the label is recorded when it is committed, not for each key typed.
    QCOMPARE(audit.size(), 1u);
    QCOMPARE(audit.front().action, std::string("label"));
    QCOMPARE(audit.front().new_label, std::optional<std::string>("Lot 7"));
  }

  void RowsAnotherCopyAddsShowWithinASecond() {
    Window window(kReplicates);
    QVERIFY(window.Show());
    std::unique_ptr<history::Record> other = history::Record::Open(window.file).record;
    const std::int64_t id = Window::Insert(*other, Row("Ni", "7.25"));
    // Nothing tells this window of the other copy's change, so it has to look for itself. The test
    // allows one second for the row, the label and the deletion in turn.
    QTRY_COMPARE_WITH_TIMEOUT(window.Table()->model()->rowCount(), 6, 1000);
    QCOMPARE(window.Cell(5, 1), QStringLiteral("Ni"));
    // A label the other copy gives shows as well.
    QVERIFY(other->SetLabel(id, "from the other copy", {}));
    QTRY_COMPARE_WITH_TIMEOUT(window.Cell(5, 6), QStringLiteral("from the other copy"), 1000);
    // And a row the other copy deletes leaves.
    const std::int64_t first[] = {ui_test::Recorded(window.file).front().id};
    QVERIFY(other->MarkDeleted(first, "test"));
    QTRY_COMPARE_WITH_TIMEOUT(window.Table()->model()->rowCount(), 5, 1000);
    // The first row, 15.20, is gone, so 15.30 has moved up to row 0.
    QCOMPARE(window.Cell(0, 5), QStringLiteral("15.30"));
  }

  // The table reads the record in pages: rows on either side of a page's
  // border show as kept, after another copy deletes rows in two pages, and
  // sorted by content across every page.
  void RowsAcrossPagesShowAsKept() {
    Window window;
    std::vector<history::NewResult> rows;
    for (int i = 0; i < 600; ++i) {
      // The mass is the row's number and the content runs from 10.00 to 15.99, so any cell tells
      // which row was really read.
      rows.push_back({"2024-05-01T14:03:07+02:00", "Eu", std::to_string(i), "10", "10", 1000 + i});
    }
    QVERIFY(window.record->InsertAll(rows));
    // The rows were put into the record behind the model's back, so it has to be told to read
    // again.
    window.model->Reload();
    QVERIFY(window.Show());
    QCOMPARE(window.Table()->model()->rowCount(), 600);
    // The rows on both sides of 256 and 512, and the first and last of all. Row 257, for example,
    // must show mass 257 and content 12.57.
    for (int row : {0, 255, 256, 257, 511, 512, 599}) {
      QCOMPARE(window.Cell(row, 2), QString::number(row));
      QCOMPARE(window.Cell(row, 5), QString::number(10 + row / 100) + "." +
                                        QString::number(row % 100).rightJustified(2, u'0'));
    }
    std::unique_ptr<history::Record> other = history::Record::Open(window.file).record;
    const std::vector<history::RecordedResult> kept = ui_test::Recorded(window.file);
    // Indices 9 and 299 lie on either side of 256, so the rows between them move by one and those
    // after both by two.
    const std::int64_t gone[] = {kept[9].id, kept[299].id};
    QVERIFY(other->MarkDeleted(gone, "test"));
    QTRY_COMPARE_WITH_TIMEOUT(window.Table()->model()->rowCount(), 598, 1000);
    // Rows after the first deleted move up one, after the second two.
    for (const auto& [row, pressed] :
         {std::pair{8, 8}, {9, 10}, {255, 256}, {297, 298}, {298, 300}, {597, 599}}) {
      // Row 8 stays where it was, row 9 now shows 10, row 297 shows 298, and row 298 shows 300
      // because 299 is gone as well.
      QCOMPARE(window.Cell(row, 2), QString::number(pressed));
    }
    window.Table()->sortByColumn(5, Qt::DescendingOrder);
    QCOMPARE(window.Cell(0, 2), QStringLiteral("599"));
    // Counting down from 599, place 300 would be 299. That row is deleted, so 298 stands there.
    // The deleted row 9 comes later in this order and does not matter yet.
    QCOMPARE(window.Cell(300, 2), QStringLiteral("298"));
    QCOMPARE(window.Cell(597, 2), QStringLiteral("0"));
  }

  void CommandsNeedRows() {
    Window window;
    for (const char* name : {"Copy", "SaveAs", "Delete", "Clear"}) {
      QVERIFY2(!window.Command(name)->isEnabled(), name);
    }
    // The new row is selected as it is shown, which gives Copy something to copy.
    window.Press(Row("Eu", "15.2"));
    for (const char* name : {"Copy", "SaveAs", "Clear"}) {
      QVERIFY2(window.Command(name)->isEnabled(), name);
    }
    window.Select({});
    // Delete depends on the selection, while the loop above checks Clear and Save As on a record
    // that has rows.
    QVERIFY(!window.Command("Delete")->isEnabled());
    window.Select({0});
    QVERIFY(window.Command("Delete")->isEnabled());
  }

  // Copy with replicate rows selected brings their statistics, a line apart
  // after the rows; rows with no statistics come alone.
  void CopyAddsTheStatisticsOfReplicates() {
    ui_test::UseMark(',');
    Window window(kReplicates);
    QVERIFY(window.Show());
    window.Table()->setFocus();
    // Two rows of one element, so a blank line and the statistics line follow the rows. The comma
    // appears in the contents and in the figures, but the mass stays "0.5" as typed.
    window.Select({3, 4});
    QTest::keyClick(window.Table(), Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(),
             kHeader +
                 "2024-05-01T14:03:07+02:00\tSr\t0.5\t10\t10\t10,95\t\n"
                 "2024-05-01T14:03:07+02:00\tSr\t0.5\t10\t10\t11,05\t\n"
                 "\n"
                 "n = 2   mean = 11,000 %   s = 0,071 %   RSD = 0,64 %   95 % CI \u00B10,635 %\n");
  }

  // Tab and Shift+Tab leave the table; Ctrl+Tab and F6 move on as well.
  // The statistics line, the chart and each button take the focus in turn.
  void KeysMoveTheFocusOutOfTheTable_data() {
    QTest::addColumn<QString>("from");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("to");
    const int none = Qt::NoModifier;
    QTest::newRow("Tab from the table")
        << "HistoryTable" << int(Qt::Key_Tab) << none << "StatisticsLine";
    // Qt reports Shift+Tab as a key of its own, Key_Backtab, with Shift still set, so both are
    // given here.
    QTest::newRow("Shift+Tab from the table")
        << "HistoryTable" << int(Qt::Key_Backtab) << int(Qt::ShiftModifier) << "HistoryFilter";
    QTest::newRow("Ctrl+Tab from the table")
        << "HistoryTable" << int(Qt::Key_Tab) << int(Qt::ControlModifier) << "StatisticsLine";
    QTest::newRow("F6 from the table")
        << "HistoryTable" << int(Qt::Key_F6) << none << "StatisticsLine";
    QTest::newRow("Shift+F6 from the statistics")
        << "StatisticsLine" << int(Qt::Key_F6) << int(Qt::ShiftModifier) << "HistoryTable";
    QTest::newRow("Tab from the statistics")
        << "StatisticsLine" << int(Qt::Key_Tab) << none << "ControlChart";
    QTest::newRow("Tab from the chart")
        << "ControlChart" << int(Qt::Key_Tab) << none << "CopyButton";
    QTest::newRow("Shift+Tab from the chart")
        << "ControlChart" << int(Qt::Key_Backtab) << int(Qt::ShiftModifier) << "StatisticsLine";
    QTest::newRow("Tab from Copy") << "CopyButton" << int(Qt::Key_Tab) << none << "SaveAsButton";
    QTest::newRow("Tab from Save As")
        << "SaveAsButton" << int(Qt::Key_Tab) << none << "ImportButton";
    QTest::newRow("Tab from Import")
        << "ImportButton" << int(Qt::Key_Tab) << none << "DeleteButton";
    QTest::newRow("Tab from Delete") << "DeleteButton" << int(Qt::Key_Tab) << none << "ClearButton";
    QTest::newRow("Tab from the filter")
        << "HistoryFilter" << int(Qt::Key_Tab) << none << "HistoryTable";
  }
  void KeysMoveTheFocusOutOfTheTable() {
    QFETCH(QString, from);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, to);
    Window window(kReplicates);
    QVERIFY(window.Show());
    window.Select({0, 1});  // every command enabled
    auto* start = window.window().findChild<QWidget*>(from);
    QVERIFY(start != nullptr);
    start->setFocus(Qt::TabFocusReason);
    // Focus can arrive late, and a key sent before it would test the wrong starting point.
    QTRY_COMPARE(QApplication::focusWidget(), start);
    QTest::keyClick(start, static_cast<Qt::Key>(key), Qt::KeyboardModifiers(modifiers));
    QVERIFY(QApplication::focusWidget() != nullptr);
    QCOMPARE(QApplication::focusWidget()->objectName(), to);
  }

  // The statistics line selects and copies its own text by keyboard.
  void StatisticsLineCopiesItsFigures() {
    Window window(kReplicates);
    QVERIFY(window.Show());
    window.Select({0, 1, 2});
    QGuiApplication::clipboard()->setText("before");
    // With the focus in the line, Ctrl+A and Ctrl+C must act on its text. Were they taken by the
    // table's commands, the rows would be selected and copied instead.
    window.Statistics()->setFocus(Qt::TabFocusReason);
    QTest::keyClick(window.Statistics(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(window.Statistics(), Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(),
             "n = 3   mean = 15.233 %   s = 0.058 %   RSD = 0.38 %   95 % CI \u00B10.143 %   "
             "Grubbs: no straggler");
  }

  // Every button shows a mnemonic letter of its own (the real window test
  // presses them); Save As has Ctrl+Shift+S on every desktop, Print Ctrl+P.
  void ButtonsHaveMnemonicsOfTheirOwn() {
    Window window(kReplicates);
    QStringList letters;
    for (const char* name :
         {"CopyButton", "SaveAsButton", "DeleteButton", "ClearButton", "PrintButton",
          "ExportPdfButton", "MethodButton", "RestoreButton", "ShowDeleted"}) {
      const auto* button = window.window().findChild<QAbstractButton*>(name);
      QVERIFY(button != nullptr);
      const QString text = button->text();
      const qsizetype amp = text.indexOf(u'&');
      // A letter has to follow the ampersand, so a doubled "&&", which shows a plain ampersand,
      // does not pass as a mnemonic.
      QVERIFY2(amp >= 0 && amp + 1 < text.size() && text[amp + 1].isLetter(), qPrintable(text));
      letters << text.mid(amp + 1, 1).toLower();
    }
    letters.removeDuplicates();
    // Nine buttons give nine letters, and any two alike would leave fewer once duplicates are
    // removed.
    QCOMPARE(letters.size(), 9);
    QVERIFY(window.Command("SaveAs")->shortcuts().contains(
        QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S)));
    QVERIFY(window.Command("Print")->shortcuts().contains(QKeySequence(Qt::CTRL | Qt::Key_P)));
  }

  // A 32,767-character text keeps its column within bounds and the others
  // in view; the cell shows it cut short and its tooltip the whole text.
  void LongTextIsElidedWithItsWholeTextInTheTooltip() {
    const std::string longest(32767, 'W');
    Window window({Row("Eu", "15.2"), Row(longest, "15.3")});
    QVERIFY(window.Show());
    QTableView* table = window.Table();
    QHeaderView* columns = table->horizontalHeader();
    QVERIFY2(columns->sectionSize(1) < 400, qPrintable(QString::number(columns->sectionSize(1))));
    const int right = columns->sectionViewportPosition(5) + columns->sectionSize(5);
    // The right edge of the Content column lies inside the viewport, so the long element text has
    // not pushed the columns after it out of view.
    QVERIFY2(right <= table->viewport()->width(), qPrintable(QString::number(right)));

    const auto tooltip_at = [table](int row, int column) {
      QToolTip::hideText();
      // A tooltip hides with a delay, and one left from the call before would be taken for this
      // cell's. The word returned on a timeout matches none of the expected texts, not even the
      // empty one.
      if (!QTest::qWaitFor([] { return !QToolTip::isVisible(); })) return QStringLiteral("stuck");
      const QRect cell = table->visualRect(table->model()->index(row, column));
      // The event is sent straight to the viewport, so the test need not wait for the pointer to
      // rest on the cell.
      QHelpEvent event(QEvent::ToolTip, cell.center(),
                       table->viewport()->mapToGlobal(cell.center()));
      QCoreApplication::sendEvent(table->viewport(), &event);
      return QToolTip::isVisible() ? ui_test::ShownTooltip() : QString();
    };
    QCOMPARE(tooltip_at(1, 1), QString::fromStdString(longest));
    QCOMPARE(tooltip_at(0, 1), QString());  // "Eu" shows whole
    // A label that looks like markup is shown as typed.
    const QString markup = "<b>" + QString(150, u'M') + "</b> &amp;";
    QVERIFY(table->model()->setData(table->model()->index(0, 6), markup));
    // While the last section stretches it takes the free width, so that is switched off for the 80
    // pixels to hold and the label to be cut short.
    columns->setStretchLastSection(false);
    columns->resizeSection(6, 80);
    table->scrollTo(table->model()->index(0, 6));
    QCOMPARE(tooltip_at(0, 6), markup);
    QToolTip::hideText();
  }

  // A click on a header sorts by that column: dates as instants whatever
  // their offsets, contents as numbers; a third click returns to the order
  // pressed.
  void HeaderClickSortsTheColumn_data() {
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("clicks");
    QTest::addColumn<QStringList>("elements");  // in the order shown
    // In UTC the order is Ca 12:03, Sr 12:10, Ni 12:30, Eu 13:00. Sorted as text, Sr would come
    // first with its local time of 07:10.
    QTest::newRow("date, ascending") << 0 << 1 << QStringList{"Ca", "Sr", "Ni", "Eu"};
    QTest::newRow("date, descending") << 0 << 2 << QStringList{"Eu", "Ni", "Sr", "Ca"};
    QTest::newRow("date, as pressed again") << 0 << 3 << QStringList{"Ca", "Eu", "Ni", "Sr"};
    // As numbers 4.99 < 5 < 10.95 < 100. As text, 10.95 and 100.00 would come before 4.99.
    QTest::newRow("content, ascending") << 5 << 1 << QStringList{"Eu", "Ca", "Sr", "Ni"};
    QTest::newRow("element, ascending") << 1 << 1 << QStringList{"Ca", "Eu", "Ni", "Sr"};
  }
  void HeaderClickSortsTheColumn() {
    QFETCH(int, column);
    QFETCH(int, clicks);
    QFETCH(QStringList, elements);
    // 12:03, 13:00, 12:30 and 12:10 in UTC; contents 5, 4.99, 100 and 10.95.
    const Rows rows = {{"2024-05-01T14:03:07+02:00", "Ca", "0.5", "10", "10", {false, 500}, ""},
                       {"2024-05-01T13:00:00+00:00", "Eu", "0.5", "10", "10", {false, 499}, ""},
                       {"2024-05-01T12:30:00+00:00", "Ni", "0.5", "10", "10", {false, 10000}, ""},
                       {"2024-05-01T07:10:00-05:00", "Sr", "0.5", "10", "10", {false, 1095}, ""}};
    Window window(rows);
    QVERIFY(window.Show());
    QHeaderView* header = window.Table()->horizontalHeader();
    const QPoint middle(header->sectionViewportPosition(column) + header->sectionSize(column) / 2,
                        header->height() / 2);
    for (int click = 0; click < clicks; ++click) {
      // The first click sorts upwards, the second downwards, and the third drops the sort, which
      // brings back Ca, Eu, Ni, Sr.
      QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, middle);
    }
    QStringList shown;
    for (int row = 0; row < 4; ++row) shown << window.Cell(row, 1);
    QCOMPARE(shown, elements);
  }

  // Sorted by content, the replicates selected from the shown order give
  // the statistics of exactly those rows.
  void StatisticsFollowTheRowsShownSorted() {
    Window window(kReplicates);
    QVERIFY(window.Show());
    window.Table()->sortByColumn(5, Qt::DescendingOrder);
    // 15.3, 15.2, 15.2, 11.05, 10.95: the top two rows are Eu 15.3 and 15.2.
    window.Select({0, 1});
    // The interval equals that of the two Sr rows because the pair is again 0.1 apart. RSD
    // differs, 0.46 against 0.64 %, as the mean is larger.
    QCOMPARE(window.Statistics()->text(),
             "n = 2   mean = 15.250 %   s = 0.071 %   RSD = 0.46 %   95 % CI \u00B10.635 %");
  }

  // The filter keeps the rows whose element holds its text, case ignored;
  // Ctrl+A then selects only those, for their statistics.
  void FilterKeepsRowsOfAnElement() {
    Window window(kReplicates);
    QVERIFY(window.Show());
    // Alt+F is the mnemonic of the filter's label, sent to the window as a whole to show that it
    // works wherever the focus is.
    QTest::keyClick(&window.window(), Qt::Key_F, Qt::AltModifier);
    QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("HistoryFilter"));
    QTest::keyClicks(QApplication::focusWidget(), "sR");
    QCOMPARE(window.Table()->model()->rowCount(), 2);
    QCOMPARE(window.Cell(0, 5), QStringLiteral("10.95"));
    window.Table()->setFocus();
    QTest::keyClick(window.Table(), Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(window.Statistics()->text(),
             "n = 2   mean = 11.000 %   s = 0.071 %   RSD = 0.64 %   95 % CI \u00B10.635 %");
    window.window().findChild<QLineEdit*>("HistoryFilter")->clear();
    QCOMPARE(window.Table()->model()->rowCount(), 5);
  }

  // A filter that hides selected rows, Grubbs' marked one among them, or
  // shows them again leaves the table whole: the selection model tells of
  // the rows leaving it while the proxy is still removing them.
  void FilterHidingTheMarkedRows() {
    // Four of Eu: 15.30 % is an outlier (1 %) among them.
    Window window({Row("Eu", "15.2"), Row("Eu", "15.3"), Row("Eu", "15.2"), Row("Eu", "15.2"),
                   Row("Sr", "10.95"), Row("Sr", "11.05")});
    QVERIFY(window.Show());
    QAbstractItemModel* model = window.Table()->model();
    window.Select({0, 1, 2, 3});
    // The mean of the four is 15.225 and s is 0.05, so 15.30 lies 1.5 s away, the farthest one of
    // four values can be.
    QVERIFY(model->index(1, 5).data(Qt::FontRole).value<QFont>().bold());
    auto* filter = window.window().findChild<QLineEdit*>("HistoryFilter");
    // "s" is in Sr and not in Eu, so the four selected rows, the marked one included, leave the
    // table together.
    QTest::keyClicks(filter, "s");
    QCOMPARE(model->rowCount(), 2);
    // Waited for and not compared at once: the line may be brought up to date only after the proxy
    // has finished removing the rows.
    QTRY_COMPARE(window.Statistics()->text(), kHint);
    window.Select({0, 1});
    QTest::keyClick(filter, Qt::Key_Backspace);
    QCOMPARE(model->rowCount(), 6);
    QTRY_COMPARE(window.Statistics()->text(),
                 "n = 2   mean = 11.000 %   s = 0.071 %   RSD = 0.64 %   95 % CI \u00B10.635 %");
    // The two Sr rows are still the selection after the filter widens, so the Eu rows come back
    // without the mark they had before.
    for (int row = 0; row < 6; ++row) {
      QVERIFY2(!model->index(row, 5).data(Qt::FontRole).isValid(),
               qPrintable(QString::number(row)));
    }
    window.Select({0, 1, 2, 3});
    QTest::keyClicks(filter, "eu");
    QCOMPARE(model->rowCount(), 4);
    // This time the filter keeps the selected rows, so the selection stays whole and so does the
    // mark.
    QVERIFY(model->index(1, 5).data(Qt::FontRole).value<QFont>().bold());
  }

  // A label changed so that its row leaves the filter takes the row and
  // its editor out of view; the keys stay in the table.
  void LabelLeavingTheFilterKeepsTheKeysInTheTable() {
    Window window(kReplicates);
    QVERIFY(window.Show());
    QAbstractItemModel* model = window.Table()->model();
    // A first label is given with no dialog to answer. Changing one, as further down, asks for a
    // reason.
    QVERIFY(model->setData(model->index(1, 6), "lot A"));
    QVERIFY(model->setData(model->index(2, 6), "lot B"));
    QTest::keyClicks(window.window().findChild<QLineEdit*>("HistoryFilter"), "lot");
    QCOMPARE(model->rowCount(), 2);
    window.Table()->setFocus();
    window.Table()->setCurrentIndex(model->index(0, 6));
    QTest::keyClick(window.Table(), Qt::Key_F2);
    QWidget* editor = QApplication::focusWidget();
    QVERIFY(editor != nullptr && editor != window.Table());
    QTest::keyClicks(editor, "done");  // in place of the whole label, selected at F2
    ui_test::SeenBox asked;
    // Set before Return is pressed, because the reason is asked for while the new label is being
    // committed.
    ui_test::AnswerNextReason(QStringLiteral("the lot is used up"), &asked);
    QTest::keyClick(editor, Qt::Key_Return);
    // The delegate commits once the key's handling has returned.
    QTRY_COMPARE(model->rowCount(), 1);
    // The editor had the focus and goes away with its row. Without this the next keys would reach
    // no widget or some other one.
    QTRY_COMPARE(QApplication::focusWidget(), window.Table());
  }

  // The filter also keeps the rows whose sample label holds its text, so
  // that the replicates of one sample can be picked out by their label.
  void FilterKeepsRowsOfALabel() {
    Window window(kReplicates);
    QVERIFY(window.Show());
    QAbstractItemModel* model = window.Table()->model();
    QVERIFY(model->setData(model->index(1, 6), "Lot 7 / A"));
    QVERIFY(model->setData(model->index(3, 6), "lot 7 slag"));
    auto* filter = window.window().findChild<QLineEdit*>("HistoryFilter");
    // Both labels hold "lot 7" in some case, one on an Eu row and one on an Sr row, so the match
    // is made on the label and not on the element.
    QTest::keyClicks(filter, "LOT 7");
    QCOMPARE(model->rowCount(), 2);
    filter->clear();
    QTest::keyClicks(filter, "slag");
    QCOMPARE(model->rowCount(), 1);
    QCOMPARE(window.Cell(0, 1), QStringLiteral("Sr"));
  }

  // The rows take the larger share at first; where the user drags the
  // border to the chart, the next window puts it.
  void BorderToTheChartIsKept() {
    int dragged_rows = 0;
    {
      // The inner block closes this window before the second one is built. Each window has a
      // folder and record of its own, so the place of the border can pass between them through the
      // settings alone.
      Window first(kReplicates);
      QVERIFY(first.Show());
      auto* split = first.window().findChild<QSplitter*>("HistorySplit");
      QVERIFY(split != nullptr);
      QVERIFY2(split->sizes()[0] > split->sizes()[1],
               qPrintable(QStringLiteral("%1 / %2").arg(split->sizes()[0]).arg(split->sizes()[1])));
      const int first_rows = split->sizes()[0];
      QSplitterHandle* handle = split->handle(1);
      const QPoint middle = handle->rect().center();
      QTest::mousePress(handle, Qt::LeftButton, {}, middle);
      // Built by hand so that the move carries the held left button, which the splitter's handle
      // needs to take it as a drag.
      QMouseEvent move(QEvent::MouseMove, QPointF(middle + QPoint(0, -80)),
                       handle->mapToGlobal(QPointF(middle + QPoint(0, -80))), Qt::LeftButton,
                       Qt::LeftButton, Qt::NoModifier);
      QCoreApplication::sendEvent(handle, &move);
      QTest::mouseRelease(handle, Qt::LeftButton, {}, middle + QPoint(0, -80));
      dragged_rows = split->sizes()[0];
      // The pointer goes up by 80 pixels, but less is accepted, since minimum sizes may stop the
      // border earlier. The second window is compared with where it really came to rest.
      QVERIFY2(dragged_rows < first_rows - 40,
               qPrintable(QStringLiteral("%1 -> %2").arg(first_rows).arg(dragged_rows)));
    }
    Window second(kReplicates);
    QVERIFY(second.Show());
    QCOMPARE(second.window().findChild<QSplitter*>("HistorySplit")->sizes()[0], dragged_rows);
  }

  // The Sample column fills what the window leaves it: stretched in a wide
  // window, it does not come back that wide in a narrower one and push the
  // dates out of view.
  void StretchedSampleColumnFitsTheNextWindow() {
    {
      Window first(kReplicates);
      QVERIFY(first.Show());
      first.window().resize(1400, 600);
      // Waits until the stretched column is really wide, or the second window would have nothing
      // to get wrong.
      QTRY_VERIFY(first.Table()->horizontalHeader()->sectionSize(6) > 600);
    }
    Window second(kReplicates);
    QVERIFY(second.Show());
    second.window().resize(760, 600);
    QTRY_COMPARE(second.window().width(), 760);
    QHeaderView* columns = second.Table()->horizontalHeader();
    // A maximum of 0 means there is nothing to scroll sideways: the columns fit the narrower
    // window.
    QTRY_COMPARE(second.Table()->horizontalScrollBar()->maximum(), 0);
    QVERIFY(columns->sectionViewportPosition(6) + columns->sectionSize(6) <=
            second.Table()->viewport()->width());
    second.Table()->setFocus();
    // Selecting all rows must not shift the view sideways either, which would take the dates out
    // of sight.
    QTest::keyClick(second.Table(), Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(second.Table()->horizontalScrollBar()->value(), 0);
  }

  // Widths the window chose for the rows of the moment are not kept: a
  // window first opened on an empty record leaves the dates their room in
  // the next one.
  void OnlyWidthsTheUserSetAreKept() {
    {
      // With no rows, columns are fitted to their headers at most. Such widths would be too narrow
      // for the dates in the next window.
      Window empty;
      QVERIFY(empty.Show());
      empty.window().resize(900, 600);
      QTRY_COMPARE(empty.window().width(), 900);
    }
    Window second(kReplicates);
    QVERIFY(second.Show());
    QHeaderView* columns = second.Table()->horizontalHeader();
    const QString date = second.Cell(0, 0);
    // The text's own width is the least the column needs. The date is taken from the cell, so the
    // check holds in any locale.
    QVERIFY2(columns->sectionSize(0) >= second.Table()->fontMetrics().horizontalAdvance(date),
             qPrintable(QStringLiteral("%1 for %2").arg(columns->sectionSize(0)).arg(date)));
  }

  // A window opened on an empty record fits its columns to the first rows
  // that come.
  void ColumnsFitTheFirstRows() {
    Window window;
    QVERIFY(window.Show());
    // The window is already shown and empty, so the fitting has to happen when the row arrives and
    // not when the window opens.
    window.Press(Row("Eu", "15.2"));
    QCOMPARE(window.Table()->model()->rowCount(), 1);
    const QString date = window.Cell(0, 0);
    QVERIFY2(window.Table()->horizontalHeader()->sectionSize(0) >=
                 window.Table()->fontMetrics().horizontalAdvance(date),
             qPrintable(QStringLiteral("%1 for %2")
                            .arg(window.Table()->horizontalHeader()->sectionSize(0))
                            .arg(date)));
  }

  // The window's size and the columns' widths come back in the next window.
  void SizeAndColumnWidthsAreKept() {
    {
      Window first(kReplicates);
      QVERIFY(first.Show());
      first.window().resize(811, 533);
      // This width is set on the header as a user's drag would set it, so it counts as chosen and
      // is kept, unlike the widths the window fits by itself.
      first.Table()->horizontalHeader()->resizeSection(1, 147);
      QTRY_COMPARE(first.window().size(), QSize(811, 533));
    }
    Window second(kReplicates);
    // Checked without showing the second window: size and widths are restored while it is being
    // built.
    QCOMPARE(second.window().size(), QSize(811, 533));
    QCOMPARE(second.Table()->horizontalHeader()->sectionSize(1), 147);
  }

 private:
  // The default locale at the start of the run, put back by cleanup() after each test.
  QLocale system_locale_;
};

TITRATION_UI_TEST_MAIN(HistoryWindowTest)
#include "history_window_test.moc"
