// The History window on the offscreen platform: opening it on 100,000 kept
// rows up to its first complete paint, scrolling it a page, and a whole
// press of "Okey" in the real main window with and without its row
// appended and synced, so the difference is what keeping a press costs.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QAbstractItemModel>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "history/history_format.h"
#include "ui/history/history_recorder.h"
#include "ui/history/history_window.h"
#include "ui/window/element_box.h"
#include "ui/window/mainwindow.h"
#include "ui/window/number_field.h"

namespace {

namespace fs = std::filesystem;

constexpr int kRows = 100000;

// A fresh folder with a history file of kRows rows, removed at the end.
class HistoryFolder {
 public:
  HistoryFolder()
      : path_(fs::temp_directory_path() / ("history_window_bench_" + std::to_string(::getpid()))) {
    fs::remove_all(path_);
    fs::create_directories(path_);
    std::vector<history::HistoryRow> rows;
    for (int i = 0; i < kRows; ++i) {
      rows.push_back({"2024-05-01T14:03:07+02:00", i % 2 == 0 ? "Eu" : "Sr",
                      "0." + std::to_string(i % 1000 + 1), "10", "10",
                      history::HundredthsOf(i % 9999 + 1)});
    }
    std::ofstream(File(), std::ios::binary) << history::format::EncodeFile(rows);
  }
  ~HistoryFolder() { fs::remove_all(path_); }
  fs::path File() const { return path_ / "history.csv"; }

 private:
  fs::path path_;
};

QTableView* TableOf(const ui::HistoryRecorder& recorder) {
  return recorder.Window()->findChild<QTableView*>("HistoryTable");
}

void BM_OpenHundredThousandRows(benchmark::State& state) {
  const HistoryFolder folder;
  for (auto _ : state) {
    ui::HistoryRecorder recorder(folder.File());
    recorder.Open();
    QCoreApplication::processEvents();
    recorder.Window()->repaint();
    if (TableOf(recorder)->model()->rowCount() != kRows) state.SkipWithError("rows lost");
    state.PauseTiming();
    recorder.Window()->close();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_OpenHundredThousandRows)->Unit(benchmark::kMillisecond);

// One page down through the whole table, repainted, wrapping at its end.
void BM_ScrollOnePage(benchmark::State& state) {
  const HistoryFolder folder;
  ui::HistoryRecorder recorder(folder.File());
  recorder.Open();
  QCoreApplication::processEvents();
  QScrollBar* bar = TableOf(recorder)->verticalScrollBar();
  for (auto _ : state) {
    const int next = bar->value() + bar->pageStep();
    bar->setValue(next > bar->maximum() ? 0 : next);
    recorder.Window()->repaint();
  }
}
BENCHMARK(BM_ScrollOnePage)->Unit(benchmark::kMicrosecond);

// The main window with Eu 0.5 10 10 entered; with `keep`, its presses go to
// the history file as in the program.
void Press(benchmark::State& state, bool keep) {
  const HistoryFolder folder;
  core::WorkingValues values;
  ui::TForm1 form(values);
  ui::HistoryRecorder recorder(folder.File());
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
}

void BM_PressWithoutHistory(benchmark::State& state) { Press(state, false); }
BENCHMARK(BM_PressWithoutHistory)->Unit(benchmark::kMicrosecond);

void BM_PressKeptInHistory(benchmark::State& state) { Press(state, true); }
BENCHMARK(BM_PressKeptInHistory)->Unit(benchmark::kMicrosecond);

}  // namespace
