// The History window on its own: the table over the kept rows, the
// statistics line for a selection, copy, save, delete and clear, and what
// a screen reader reads.
#include <QAccessible>
#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QLabel>
#include <QMenu>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "history/history_format.h"
#include "history_window/history_window_support.h"
#include "shell/shell_test_support.h"
#include "ui/history/history_window.h"

namespace {

using history::HistoryRow;
using Rows = std::vector<HistoryRow>;
using ui_test::Row;

// A History window on a history file of its own in a fresh folder.
struct Window {
  QTemporaryDir dir;
  std::filesystem::path file = std::filesystem::path(dir.path().toStdString()) / "history.csv";
  ui::HistoryWindow window{file};

  // Rows in the file and in the window, as after opening it.
  explicit Window(const Rows& rows = {}) {
    ui_test::WriteFile(file, history::format::EncodeFile(rows));
    window.SetRows(rows);
  }
  QTableView* Table() { return window.findChild<QTableView*>("HistoryTable"); }
  QLabel* Statistics() { return window.findChild<QLabel*>("StatisticsLine"); }
  QAction* Command(const char* name) { return window.findChild<QAction*>(name); }
  QString Cell(int row, int column) {
    return Table()->model()->index(row, column).data().toString();
  }
  void Select(const QList<int>& rows) {
    QItemSelectionModel* selection = Table()->selectionModel();
    selection->clearSelection();
    for (int row : rows) {
      selection->select(Table()->model()->index(row, 0),
                        QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
  }
  bool Show() {
    window.show();
    window.activateWindow();
    return QTest::qWaitForWindowActive(&window);
  }
  Rows Stored() { return history::format::DecodeFile(ui_test::ReadFile(file)).rows; }
};

const QString kHint = "Select two or more rows of one element for their statistics.";
const QString kHeader = "Date\tElement\tMass (g)\tV EDTA\tVx\tContent (%)\n";

const Rows kReplicates = {Row("Eu", "15.2"), Row("Eu", "15.3", "0,49"), Row("Eu", "15.2"),
                          Row("Sr", "10.95"), Row("Sr", "11.05")};

}  // namespace

class HistoryWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void init() { ui_test::UseMark('.'); }
  void cleanup() { ui_test::UseMark('.'); }

  void TableShowsEachRowAsKept_data() {
    QTest::addColumn<char>("mark");
    QTest::addColumn<QStringList>("cells");
    QTest::newRow("full stop")
        << '.' << QStringList{"2024-05-01T14:03:07+02:00", "Eu", "0,49", "10", "10", "15.3"};
    QTest::newRow("comma") << ','
                           << QStringList{
                                  "2024-05-01T14:03:07+02:00", "Eu", "0,49", "10", "10", "15,3"};
  }
  void TableShowsEachRowAsKept() {
    QFETCH(char, mark);
    QFETCH(QStringList, cells);
    ui_test::UseMark(mark);
    Window window(kReplicates);
    QCOMPARE(window.Table()->model()->rowCount(), 5);
    QCOMPARE(window.Table()->model()->columnCount(), 6);
    for (int column = 0; column < 6; ++column) QCOMPARE(window.Cell(1, column), cells[column]);
    QCOMPARE(window.Cell(4, 5), mark == ',' ? QString("11,05") : QString("11.05"));
    QCOMPARE(window.window.windowTitle(), QStringLiteral("History"));
    QVERIFY(!window.window.isModal());
  }

  void HeadersNameTheColumns() {
    Window window;
    const QStringList expected = {"Date", "Element", "Mass (g)", "V EDTA", "Vx", "Content (%)"};
    for (int column = 0; column < 6; ++column) {
      QCOMPARE(window.Table()->model()->headerData(column, Qt::Horizontal).toString(),
               expected[column]);
    }
  }

  void AppendedRowShowsAtTheEnd() {
    Window window(kReplicates);
    window.window.AppendRow(Row("Ca", "3.5"));
    QCOMPARE(window.Table()->model()->rowCount(), 6);
    QCOMPARE(window.Cell(5, 1), QStringLiteral("Ca"));
    QCOMPARE(window.Cell(5, 5), QStringLiteral("3.5"));
  }

  void StatisticsLineForTheSelection_data() {
    QTest::addColumn<char>("mark");
    QTest::addColumn<QList<int>>("selected");
    QTest::addColumn<QString>("line");
    QTest::newRow("three of Eu") << '.' << QList<int>{0, 1, 2}
                                 << "n = 3   mean = 15.233 %   s = 0.058 %   RSD = 0.38 %   "
                                    "95 % CI \u00B10.143 %";
    QTest::newRow("three of Eu, comma") << ',' << QList<int>{2, 0, 1}
                                        << "n = 3   mean = 15,233 %   s = 0,058 %   RSD = 0,38 %"
                                           "   95 % CI \u00B10,143 %";
    QTest::newRow("two of Sr") << '.' << QList<int>{3, 4}
                               << "n = 2   mean = 11.000 %   s = 0.071 %   RSD = 0.64 %   "
                                  "95 % CI \u00B10.635 %";
    QTest::newRow("two of Sr, comma") << ',' << QList<int>{3, 4}
                                      << "n = 2   mean = 11,000 %   s = 0,071 %   RSD = 0,64 %"
                                         "   95 % CI \u00B10,635 %";
    const QString mixed =
        "The selected rows are for different elements; select rows of one element.";
    QTest::newRow("mixed elements") << '.' << QList<int>{2, 3} << mixed;
    QTest::newRow("mixed elements, comma") << ',' << QList<int>{0, 1, 4} << mixed;
    QTest::newRow("one row") << '.' << QList<int>{1} << kHint;
    QTest::newRow("one row, comma") << ',' << QList<int>{4} << kHint;
    QTest::newRow("none") << '.' << QList<int>{} << kHint;
  }
  void StatisticsLineForTheSelection() {
    QFETCH(char, mark);
    QFETCH(QList<int>, selected);
    QFETCH(QString, line);
    ui_test::UseMark(mark);
    Window window(kReplicates);
    window.Select({0, 3});  // a selection before, replaced
    window.Select(selected);
    QCOMPARE(window.Statistics()->text(), line);
    QCOMPARE(window.Statistics()->textFormat(), Qt::PlainText);
    QVERIFY(window.Statistics()->textInteractionFlags() & Qt::TextSelectableByMouse);
  }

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
    QAccessibleInterface* table = QAccessible::queryAccessibleInterface(window.Table());
    QVERIFY(table != nullptr);
    QCOMPARE(table->role(), QAccessible::Table);
    QCOMPARE(table->text(QAccessible::Name), QStringLiteral("Results"));
    QAccessibleTableInterface* cells = table->tableInterface();
    QVERIFY(cells != nullptr);
    QCOMPARE(cells->rowCount(), 5);
    QCOMPARE(cells->columnCount(), 6);
    QCOMPARE(cells->columnDescription(5), QStringLiteral("Content (%)"));
    QCOMPARE(cells->cellAt(3, 5)->text(QAccessible::Name), QStringLiteral("10,95"));
    QCOMPARE(cells->cellAt(0, 1)->text(QAccessible::Name), QStringLiteral("Eu"));
    QCOMPARE(cells->selectedRowCount(), 2);

    QAccessibleInterface* line = QAccessible::queryAccessibleInterface(window.Statistics());
    QVERIFY(line != nullptr);
    QCOMPARE(line->text(QAccessible::Name), QStringLiteral("Statistics"));
    QCOMPARE(line->text(QAccessible::Description),
             "n = 2   mean = 11,000 %   s = 0,071 %   RSD = 0,64 %   95 % CI \u00B10,635 %");
    window.Select({});
    QCOMPARE(line->text(QAccessible::Description), kHint);
  }

  void CopyPutsHeaderAndSelectedRows_data() {
    QTest::addColumn<int>("how");
    QTest::addColumn<char>("mark");
    QTest::addColumn<QString>("text");
    const QString full_stop = kHeader +
                              "2024-05-01T14:03:07+02:00\tEu\t0,49\t10\t10\t15.3\n"
                              "2024-05-01T14:03:07+02:00\tSr\t0.5\t10\t10\t10.95\n";
    const QString comma = kHeader +
                          "2024-05-01T14:03:07+02:00\tEu\t0,49\t10\t10\t15,3\n"
                          "2024-05-01T14:03:07+02:00\tSr\t0.5\t10\t10\t10,95\n";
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
    QGuiApplication::clipboard()->setText("before");
    window.Table()->setFocus();
    window.Select({3, 1});
    if (how == 0) {
      QTest::keyClick(window.Table(), Qt::Key_C, Qt::ControlModifier);
    } else {
      // Picks the menu's Copy as a user would: by its accelerator.
      QTimer::singleShot(0, [] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (menu != nullptr) QTest::keyClick(menu, Qt::Key_C);
      });
      QWidget* viewport = window.Table()->viewport();
      QContextMenuEvent event(QContextMenuEvent::Mouse, viewport->rect().center(),
                              viewport->mapToGlobal(viewport->rect().center()));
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
    window.Table()->setCurrentIndex(window.Table()->model()->index(2, 0));
    window.Table()->selectionModel()->clearSelection();
    QTest::keyClick(window.Table(), Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("before"));
  }

  void SaveAsWritesCsv_data() {
    QTest::addColumn<char>("mark");
    QTest::addColumn<QByteArray>("csv");
    QTest::newRow("full stop: comma-separated")
        << '.'
        << QByteArray(
               "Date,Element,Mass (g),V EDTA,Vx,Content (%)\r\n"
               "2024-05-01T14:03:07+02:00,Eu,0.5,10,10,15.2\r\n"
               "2024-05-01T14:03:07+02:00,Eu,\"0,49\",10,10,15.3\r\n"
               "2024-05-01T14:03:07+02:00,\u00C9u,0.5,10,10,10.95\r\n");
    QTest::newRow("comma: semicolon-separated")
        << ','
        << QByteArray(
               "Date;Element;Mass (g);V EDTA;Vx;Content (%)\r\n"
               "2024-05-01T14:03:07+02:00;Eu;0.5;10;10;15,2\r\n"
               "2024-05-01T14:03:07+02:00;Eu;0,49;10;10;15,3\r\n"
               "2024-05-01T14:03:07+02:00;\u00C9u;0.5;10;10;10,95\r\n");
  }
  void SaveAsWritesCsv() {
    QFETCH(char, mark);
    QFETCH(QByteArray, csv);
    ui_test::UseMark(mark);
    Window window({Row("Eu", "15.2"), Row("Eu", "15.3", "0,49"), Row("\u00C9u", "10.95")});
    QVERIFY(window.Show());
    window.Select({0});  // the whole history is saved, whatever is selected
    const QString target = window.dir.filePath("saved.csv");
    ui_test::AcceptNextFileDialog(target);
    window.Command("SaveAs")->trigger();
    QFile saved(target);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    QCOMPARE(saved.readAll(), csv);
  }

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
    QTest::addColumn<QStringList>("left");  // contents left in window and file
    const QStringList all = {"15.2", "15.3", "15.2", "10.95", "11.05"};
    QTest::newRow("Delete, No") << "Delete" << false
                                << "Delete the 2 selected rows from the history?" << all;
    QTest::newRow("Delete, Yes") << "Delete" << true
                                 << "Delete the 2 selected rows from the history?"
                                 << QStringList{"15.2", "15.2", "11.05"};
    QTest::newRow("Clear, No") << "Clear" << false << "Delete all 5 rows of the history?" << all;
    QTest::newRow("Clear, Yes") << "Clear" << true << "Delete all 5 rows of the history?"
                                << QStringList{};
  }
  void DeleteAndClearAskFirst() {
    QFETCH(QString, command);
    QFETCH(bool, yes);
    QFETCH(QString, question);
    QFETCH(QStringList, left);
    Window window(kReplicates);
    QVERIFY(window.Show());
    window.Select({1, 3});
    ui_test::SeenBox box;
    ui_test::AnswerNextBox(yes ? QMessageBox::Yes : QMessageBox::No, &box);
    window.Command(command.toLatin1().constData())->trigger();
    QVERIFY(box.seen);
    QCOMPARE(box.caption, ui::Application::Instance()->Title());
    QCOMPARE(box.text, question);
    QStringList shown;
    for (int row = 0; row < window.Table()->model()->rowCount(); ++row) {
      shown << window.Cell(row, 5);
    }
    QCOMPARE(shown, left);
    QStringList stored;
    for (const HistoryRow& row : window.Stored())
      stored << QString::fromStdString(history::ContentText(row.content, '.'));
    QCOMPARE(stored, left);
  }

  void DeleteKeyAsksForTheSelectedRow() {
    Window window(kReplicates);
    QVERIFY(window.Show());
    window.Table()->setFocus();
    window.Select({4});
    ui_test::SeenBox box;
    ui_test::AnswerNextBox(QMessageBox::Yes, &box);
    QTest::keyClick(window.Table(), Qt::Key_Delete);
    QCOMPARE(box.text, QStringLiteral("Delete the selected row from the history?"));
    QCOMPARE(window.Stored().size(), 4u);
    QCOMPARE(window.Table()->model()->rowCount(), 4);
  }

  void DeleteKeepsRowsAnotherInstanceAdded() {
    Window window(kReplicates);
    Rows in_file = kReplicates;
    in_file.push_back(Row("Ni", "7.25"));
    ui_test::WriteFile(window.file, history::format::EncodeFile(in_file));
    QVERIFY(window.Show());
    window.Select({0});
    ui_test::SeenBox box;
    ui_test::AnswerNextBox(QMessageBox::Yes, &box);
    window.Command("Delete")->trigger();
    QCOMPARE(window.Table()->model()->rowCount(), 5);
    QCOMPARE(window.Cell(4, 1), QStringLiteral("Ni"));
  }

  void CommandsNeedRows() {
    Window window;
    for (const char* name : {"Copy", "SaveAs", "Delete", "Clear"}) {
      QVERIFY2(!window.Command(name)->isEnabled(), name);
    }
    window.window.AppendRow(Row("Eu", "15.2"));
    for (const char* name : {"Copy", "SaveAs", "Clear"}) {
      QVERIFY2(window.Command(name)->isEnabled(), name);
    }
    QVERIFY(!window.Command("Delete")->isEnabled());
    window.Select({0});
    QVERIFY(window.Command("Delete")->isEnabled());
  }
};

TITRATION_UI_TEST_MAIN(HistoryWindowTest)
#include "history_window_test.moc"
