// The History window on a record of a million rows, offscreen: a sort by a
// column, a keystroke of the filter, clearing the filter with and without a
// selection, Ctrl+A with its statistics line, and the click after it, each
// from the key or the call to the repaint. The process's peak memory is
// reported with each.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <QAbstractItemModel>
#include <QCoreApplication>
#include <QLineEdit>
#include <QTableView>
#include <QTest>
#include <memory>

#include "bench/million_record.h"
#include "ui/history/history_model.h"
#include "ui/history/history_window.h"

namespace {

using bench::MillionRecord;

double PeakMiB() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// The window open on the record, painted, with its parts at hand.
struct OpenWindow {
  explicit OpenWindow(benchmark::State& state) {
    history::Record::Opening opening = history::Record::Open(MillionRecord::File());
    if (!opening.record) {
      state.SkipWithError("the record cannot be opened");
      return;
    }
    record = std::move(opening.record);
    model = std::make_unique<ui::HistoryModel>(*record);
    window = std::make_unique<ui::HistoryWindow>(*model, MillionRecord::File());
    window->show();
    QCoreApplication::processEvents();
    table = window->findChild<QTableView*>("HistoryTable");
    filter = window->findChild<QLineEdit*>("HistoryFilter");
    statistics = window->findChild<QLineEdit*>("StatisticsLine");
  }
  void Paint() {
    QCoreApplication::processEvents();
    window->repaint();
  }

  std::unique_ptr<history::Record> record;
  std::unique_ptr<ui::HistoryModel> model;
  std::unique_ptr<ui::HistoryWindow> window;
  QTableView* table = nullptr;
  QLineEdit* filter = nullptr;
  QLineEdit* statistics = nullptr;
};

// A sort by the column given, ascending and descending in turn, as a click
// on its header asks.
void BM_SortByColumn(benchmark::State& state) {
  OpenWindow open(state);
  if (!open.table) return;
  const auto column = static_cast<int>(state.range(0));
  bool descending = false;
  for (auto _ : state) {
    open.table->sortByColumn(column, descending ? Qt::DescendingOrder : Qt::AscendingOrder);
    open.Paint();
    descending = !descending;
  }
  if (open.table->model()->rowCount() != MillionRecord::kRows) state.SkipWithError("rows lost");
  state.counters["peak MiB"] = PeakMiB();
}
BENCHMARK(BM_SortByColumn)
    ->ArgName("column")
    ->Arg(ui::HistoryModel::kTime)
    ->Arg(ui::HistoryModel::kElement)
    ->Arg(ui::HistoryModel::kMass)
    ->Arg(ui::HistoryModel::kContent)
    ->Arg(ui::HistoryModel::kSample)
    ->Unit(benchmark::kMillisecond);

// One keystroke into the filter: "E" into the empty filter (half the rows
// stay), or "u" after it; the text before is set untimed.
void BM_FilterKeystroke(benchmark::State& state) {
  OpenWindow open(state);
  if (!open.filter) return;
  const bool second = state.range(0) != 0;
  for (auto _ : state) {
    state.PauseTiming();
    open.filter->setText(second ? QStringLiteral("E") : QString());
    open.Paint();
    state.ResumeTiming();
    QTest::keyClick(open.filter, second ? Qt::Key_U : Qt::Key_E,
                    second ? Qt::NoModifier : Qt::ShiftModifier);
    open.Paint();
  }
  if (open.table->model()->rowCount() != MillionRecord::kRows / 2)
    state.SkipWithError("wrong rows");
  state.counters["peak MiB"] = PeakMiB();
}
BENCHMARK(BM_FilterKeystroke)->ArgName("second")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Clearing the filter "Eu": with no selection, with every row it shows
// selected (Ctrl+A), or with 100 of them selected.
void BM_ClearFilter(benchmark::State& state) {
  OpenWindow open(state);
  if (!open.filter) return;
  const auto selection = state.range(0);
  for (auto _ : state) {
    state.PauseTiming();
    open.filter->setText(QStringLiteral("Eu"));
    open.Paint();
    if (selection == 1) {
      open.table->setFocus();
      QTest::keyClick(open.table, Qt::Key_A, Qt::ControlModifier);
    } else if (selection == 2) {
      open.table->selectionModel()->select(
          QItemSelection(open.table->model()->index(1000, 0), open.table->model()->index(1099, 0)),
          QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
    open.Paint();
    state.ResumeTiming();
    open.filter->clear();
    open.Paint();
  }
  if (open.table->model()->rowCount() != MillionRecord::kRows) state.SkipWithError("rows lost");
  state.counters["peak MiB"] = PeakMiB();
}
BENCHMARK(BM_ClearFilter)
    ->ArgName("selection")
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kMillisecond);

// Ctrl+A over every row (or the filter "Eu"'s half), with its statistics
// line, to the repaint; the click on a row after it, in the next benchmark.
void BM_SelectAllWithStatistics(benchmark::State& state) {
  OpenWindow open(state);
  if (!open.table) return;
  if (state.range(0) != 0) open.filter->setText(QStringLiteral("Eu"));
  open.table->setFocus();
  for (auto _ : state) {
    state.PauseTiming();
    open.table->clearSelection();
    open.Paint();
    state.ResumeTiming();
    QTest::keyClick(open.table, Qt::Key_A, Qt::ControlModifier);
    open.Paint();
  }
  if (state.range(0) != 0 && !open.statistics->text().startsWith(QStringLiteral("n = 500000"))) {
    state.SkipWithError(open.statistics->text().toStdString().c_str());
  }
  state.counters["peak MiB"] = PeakMiB();
}
BENCHMARK(BM_SelectAllWithStatistics)
    ->ArgName("filtered")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond);

void BM_ClickAfterSelectAll(benchmark::State& state) {
  OpenWindow open(state);
  if (!open.table) return;
  open.filter->setText(QStringLiteral("Eu"));
  open.table->setFocus();
  for (auto _ : state) {
    state.PauseTiming();
    QTest::keyClick(open.table, Qt::Key_A, Qt::ControlModifier);
    open.Paint();
    const QRect row = open.table->visualRect(open.table->model()->index(
        open.table->rowAt(open.table->viewport()->height() / 2), ui::HistoryModel::kContent));
    state.ResumeTiming();
    QTest::mouseClick(open.table->viewport(), Qt::LeftButton, {}, row.center());
    open.Paint();
  }
  if (open.table->selectionModel()->selectedRows().size() != 1) {
    state.SkipWithError("the click did not select one row");
  }
  state.counters["peak MiB"] = PeakMiB();
}
BENCHMARK(BM_ClickAfterSelectAll)->Unit(benchmark::kMillisecond);

}  // namespace
