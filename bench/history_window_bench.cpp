// The History window on the offscreen platform: opening it on a record of
// a million rows up to its first complete paint, scrolling it a page, the
// control chart of 10,000 results to its first paint, and a whole press of
// "Okey" in the real main window with and without its row committed, so the
// difference is what keeping a press costs.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QAbstractItemModel>
#include <QAction>
#include <QClipboard>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QTest>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench/million_record.h"
#include "history/control_limit_version.h"
#include "history/uuid.h"
#include "ui/history/history_export.h"
#include "ui/history/history_extension.h"
#include "ui/history/history_model.h"
#include "ui/history/history_recorder.h"
#include "ui/history/history_window.h"
#include "ui/window/element_box.h"
#include "ui/window/mainwindow.h"
#include "ui/window/number_field.h"

namespace {

using bench::MillionRecord;

std::unique_ptr<history::Record> OpenMillion(benchmark::State& state) {
  history::Record::Opening opening = history::Record::Open(MillionRecord::File());
  if (!opening.record) state.SkipWithError("the record cannot be opened");
  return std::move(opening.record);
}

QTableView* TableOf(const ui::HistoryWindow& window) {
  return window.findChild<QTableView*>("HistoryTable");
}

// The window on the opened record, scrolled to its latest rows, painted.
void BM_OpenWindowOnMillionRows(benchmark::State& state) {
  auto record = OpenMillion(state);
  if (!record) return;
  for (auto _ : state) {
    ui::HistoryModel model(*record);
    ui::HistoryWindow window(model, MillionRecord::File());
    window.show();
    QCoreApplication::processEvents();
    window.repaint();
    if (TableOf(window)->model()->rowCount() != MillionRecord::kRows) {
      state.SkipWithError("rows lost");
    }
    state.PauseTiming();
    window.close();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_OpenWindowOnMillionRows)->Unit(benchmark::kMillisecond);

// Save As of the whole record of a million rows, streamed from the store
// to a CSV file a page at a time.
void BM_SaveMillionRowsAsCsv(benchmark::State& state) {
  auto record = OpenMillion(state);
  if (!record) return;
  ui::HistoryModel model(*record);
  const QString path =
      QString::fromStdString((MillionRecord::File().parent_path() / "saved.csv").string());
  for (auto _ : state) {
    const QString error = ui::SaveCsv(model, {}, path, '.');
    if (!error.isEmpty()) state.SkipWithError(error.toStdString().c_str());
  }
  state.counters["MiB"] = static_cast<double>(QFileInfo(path).size()) / (1 << 20);
}
BENCHMARK(BM_SaveMillionRowsAsCsv)->Unit(benchmark::kMillisecond)->Iterations(3);

// Copy of 100,000 selected rows of the million, from the command to the
// clipboard's text.
void BM_CopyHundredThousandSelectedRows(benchmark::State& state) {
  auto record = OpenMillion(state);
  if (!record) return;
  ui::HistoryModel model(*record);
  ui::HistoryWindow window(model, MillionRecord::File());
  window.show();
  QCoreApplication::processEvents();
  QTableView* table = TableOf(window);
  constexpr int kSelected = 100000;
  table->selectionModel()->select(
      QItemSelection(table->model()->index(0, 0), table->model()->index(kSelected - 1, 0)),
      QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  QAction* copy = window.findChild<QAction*>("Copy");
  for (auto _ : state) {
    copy->trigger();
    if (QGuiApplication::clipboard()->text().count(u'\n') < kSelected) {
      state.SkipWithError("rows missing from the copy");
    }
  }
}
BENCHMARK(BM_CopyHundredThousandSelectedRows)->Unit(benchmark::kMillisecond)->Iterations(3);

// One page down through the whole table, repainted, wrapping at its end.
void BM_ScrollOnePage(benchmark::State& state) {
  auto record = OpenMillion(state);
  if (!record) return;
  ui::HistoryModel model(*record);
  ui::HistoryWindow window(model, MillionRecord::File());
  window.show();
  QCoreApplication::processEvents();
  QScrollBar* bar = TableOf(window)->verticalScrollBar();
  bar->setValue(0);
  for (auto _ : state) {
    const int next = bar->value() + bar->pageStep();
    bar->setValue(next > bar->maximum() ? 0 : next);
    window.repaint();
  }
}
BENCHMARK(BM_ScrollOnePage)->Unit(benchmark::kMicrosecond);

// One row among the million, scrolled to and selected, marked deleted and
// taken out of the open window, as Delete does after its question;
// restored again untimed.
void BM_DeleteOneRowInOpenWindow(benchmark::State& state) {
  auto record = OpenMillion(state);
  if (!record) return;
  ui::HistoryModel model(*record);
  ui::HistoryWindow window(model, MillionRecord::File());
  window.show();
  QCoreApplication::processEvents();
  constexpr int kRow = 399999;
  // The user scrolls to the row and selects it, as before a Delete.
  QTableView* table = TableOf(window);
  const auto choose = [table] {
    table->scrollTo(table->model()->index(kRow, 0));
    table->selectRow(kRow);
    QCoreApplication::processEvents();
  };
  choose();
  const std::int64_t ids[] = {window.Model()->IdAt(kRow)};
  for (auto _ : state) {
    if (!window.Model()->MarkDeleted(ids, "test")) state.SkipWithError("delete failed");
    window.repaint();
    state.PauseTiming();
    record->Restore(ids, "test");
    window.Model()->Reload();
    choose();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_DeleteOneRowInOpenWindow)->Unit(benchmark::kMillisecond);

// The first press of a run and the next one, each to its row committed, on
// the record of a million rows kept by earlier runs: the recorder opens it
// as the program starts and checks its pages on a thread of their own, and
// a user takes a second at least to type the first values.
void PressOfARun(benchmark::State& state, bool first) {
  const std::filesystem::path& file = MillionRecord::File();
  const std::filesystem::path former = file.parent_path() / "no-former-history.csv";
  for (auto _ : state) {
    state.PauseTiming();
    ui::HistoryRecorder recorder(file, former);
    QCoreApplication::processEvents();
    QTest::qWait(1000);
    if (!first) recorder.Record("Eu", "0.5", "10", "10", 1520);
    state.ResumeTiming();
    recorder.Record("Eu", "0.5", "10", "10", 1520);
  }
}
void BM_FirstPressOfARun(benchmark::State& state) { PressOfARun(state, true); }
void BM_NextPressOfARun(benchmark::State& state) { PressOfARun(state, false); }
BENCHMARK(BM_FirstPressOfARun)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_NextPressOfARun)->Unit(benchmark::kMillisecond)->Iterations(5);

// The chart of a control sample with 10,000 results, from the selection of
// one of its rows (its rows read, judged by Westgard's rules against its
// limits, points and marks placed) to the chart's first paint. A row of
// another sample is selected between runs, untimed.
void BM_ChartOfTenThousandRows(benchmark::State& state) {
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("chart_bench_" + std::to_string(::getpid()));
  std::filesystem::remove_all(folder);
  auto record = history::Record::Open(folder / "history.sqlite").record;
  std::vector<history::ImportedResult> rows;
  for (int i = 0; i < 10000; ++i) {
    rows.push_back({{"2024-05-01T14:03:07+02:00", "Eu", "0.5", "10", "10", 1500 + i % 37,
                     history::NewUuid(), history::Origin::kDesktop},
                    "CRM"});
  }
  rows.push_back({{"2024-05-01T14:03:07+02:00", "Sr", "0.5", "10", "10", 1095, history::NewUuid(),
                   history::Origin::kDesktop},
                  "S-1"});
  history::ControlLimits limits;
  limits.limits =
      *history::AssignedLimits("2024-01-01T00:00:00+00:00", "15.18", "0.11", '.').version;
  if (!record || !record->ImportResults(rows) ||
      !record->AddControlSample("CRM", "Eu", limits, "bench")) {
    state.SkipWithError("the record cannot be written");
    return;
  }
  ui::HistoryModel model(*record);
  ui::HistoryWindow window(model, folder / "history.sqlite");
  window.show();
  QCoreApplication::processEvents();
  if (window.Chart() == nullptr) {
    state.SkipWithError("the chart module is not found");
    return;
  }
  QTableView* table = TableOf(window);
  const auto select = [table](int row) {
    table->selectionModel()->select(
        table->model()->index(row, 0),
        QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  };
  for (auto _ : state) {
    state.PauseTiming();
    select(10000);
    state.ResumeTiming();
    select(0);
    window.Chart()->Widget()->repaint();
  }
  if (window.Chart()->PointCount() != 10000) state.SkipWithError("points lost");
  std::filesystem::remove_all(folder);
}
BENCHMARK(BM_ChartOfTenThousandRows)->Unit(benchmark::kMillisecond);

// The main window with Eu 0.5 10 10 entered; with `keep`, its presses go to
// the record as in the program.
void Press(benchmark::State& state, bool keep) {
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("press_bench_" + std::to_string(::getpid()));
  std::filesystem::remove_all(folder);
  core::WorkingValues values;
  ui::TForm1 form(values);
  ui::HistoryRecorder recorder(folder / "history.sqlite", folder / "history.csv");
  if (keep)
    QObject::connect(&form, &ui::TForm1::ContentShown, &recorder, &ui::HistoryRecorder::Record);
  form.show();
  QTest::keyClicks(form.findChild<ui::ElementBox*>("ComboBox1"), "Eu");
  form.findChild<ui::NumberField*>("Edit1")->setText("0.5");
  form.findChild<ui::NumberField*>("Edit2")->setText("10");
  form.findChild<ui::NumberField*>("Edit3")->setText("10");
  auto* okey = form.findChild<QPushButton*>("Button1");
  for (auto _ : state) okey->click();
  if (form.findChild<ui::NumberField*>("Edit4")->text() != "15.2%") {
    state.SkipWithError("unexpected result");
  }
  std::filesystem::remove_all(folder);
}

void BM_PressWithoutRecord(benchmark::State& state) { Press(state, false); }
BENCHMARK(BM_PressWithoutRecord)->Unit(benchmark::kMicrosecond);

void BM_PressCommittedToRecord(benchmark::State& state) { Press(state, true); }
BENCHMARK(BM_PressCommittedToRecord)->Unit(benchmark::kMicrosecond);

}  // namespace
