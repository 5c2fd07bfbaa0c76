// Ctrl+A over more rows than are read for the statistics: the line comes
// from the record's sums and says exactly what the rows themselves give,
// and the selection stays every row across a sort and a narrower filter.
#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QTest>
#include <vector>

#include "core/decimal_mark.h"
#include "history/record.h"
#include "history_window/history_window_fixture.h"
#include "history_window/history_window_support.h"
#include "shell/shell_test_support.h"
#include "ui/history/selection_summary.h"

namespace {

using Window = ui_test::HistoryWindowOnRecord;

// More rows than the window reads for a selection's statistics (10,000):
// Eu and Sr in turn, the Eu contents spread over 15.00 to 15.98 %.
constexpr int kRows = 12000;

std::vector<history::NewResult> ManyRows() {
  std::vector<history::NewResult> rows;
  for (int i = 0; i < kRows; ++i) {
    rows.push_back({"2024-05-01T14:03:07+02:00", i % 2 == 0 ? "Eu" : "Sr", "0.5", "10", "10",
                    i % 2 == 0 ? 1500 + (i * 7) % 100 : 1100 + i % 3});
  }
  return rows;
}

// The line the rows themselves give, read from the record.
QString LineOfRows(history::Record& record, const std::string& element) {
  std::vector<history::RecordedResult> rows;
  record.ForEachRow(history::Visibility::kLive, [&](const history::RecordedResult& row) {
    if (element.empty() || row.result.element == element) rows.push_back(row);
    return true;
  });
  return ui::SummariseSelection(std::move(rows), core::DecimalMark()).line;
}

}  // namespace

class HistorySelectAllTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { ui_test::UseMark('.'); }

  // Filtered to one element, every row selected: the store's sums give the
  // statistics the rows give, with Grubbs' test not applied; across a sort
  // and a narrower filter, every row stays selected.
  void SummedSelectionMatchesTheRowsAndStaysAll() {
    Window window;
    QVERIFY(window.record->InsertAll(ManyRows()).done);
    window.model->Reload();
    QVERIFY(window.Show());
    auto* filter = window.window().findChild<QLineEdit*>("HistoryFilter");
    filter->setText(QStringLiteral("E"));
    QCOMPARE(window.Table()->model()->rowCount(), kRows / 2);
    window.Table()->setFocus();
    QTest::keyClick(window.Table(), Qt::Key_A, Qt::ControlModifier);
    const QString expected = LineOfRows(*window.record, "Eu");
    QVERIFY2(expected.startsWith(QStringLiteral("n = %1 ").arg(kRows / 2)), qPrintable(expected));
    QVERIFY2(expected.contains(QStringLiteral("Grubbs: not applied")), qPrintable(expected));
    QCOMPARE(window.Statistics()->text(), expected);

    window.Table()->sortByColumn(ui::HistoryModel::kContent, Qt::DescendingOrder);
    QCOMPARE(window.Cell(0, ui::HistoryModel::kContent), QStringLiteral("15.98"));
    QCOMPARE(window.Statistics()->text(), expected);
    QTest::keyClicks(filter, QStringLiteral("u"));
    QCOMPARE(window.Table()->model()->rowCount(), kRows / 2);
    QCOMPARE(window.Statistics()->text(), expected);

    // Wider again: the rows selected stay selected, by id, as few as these.
    filter->clear();
    QCOMPARE(window.Table()->model()->rowCount(), kRows);
    QCOMPARE(window.Table()->selectionModel()->selectedRows().size(), kRows / 2);
    QCOMPARE(window.Statistics()->text(), expected);
    // Every row of both elements: no statistics of mixed elements, from the
    // sums as from the rows.
    QTest::keyClick(window.Table(), Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(window.Statistics()->text(), LineOfRows(*window.record, {}));
  }
};

TITRATION_UI_TEST_MAIN(HistorySelectAllTest)
#include "history_select_all_test.moc"
