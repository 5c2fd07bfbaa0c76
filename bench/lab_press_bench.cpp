// A whole press of "Okey" in the real main window with its row committed on
// the lab's server on this machine, through the program's recorder as a
// bench runs it (over the Unix socket), against the same press with no
// record: the difference is what the lab's record costs a press. Then the
// same press while the 7 other benches press onto the server at once, each
// as its own analyst on its own connection without pause (threads of this
// program, as the server sees 8 benches): the 50th and 99th percentiles of
// this bench's presses, the other benches' notifications taken as they come.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QPushButton>
#include <QTest>
#include <QUuid>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "bench/lab_cluster.h"
#include "history/pg_store.h"
#include "ui/history/history_model.h"
#include "ui/history/history_recorder.h"
#include "ui/window/element_box.h"
#include "ui/window/mainwindow.h"
#include "ui/window/number_field.h"

namespace {

using bench::BenchRole;
using bench::LabCluster;

// The main window with Eu 0.5 10 10 entered; its presses go to the lab's
// server as bench 0's when `recorded`.
class Bench {
 public:
  explicit Bench(bool recorded)
      : folder_(std::filesystem::temp_directory_path() /
                ("lab_press_bench_" + std::to_string(::getpid()))),
        form_(values_),
        recorder_(folder_ / "history.sqlite", folder_ / "history.csv",
                  recorded ? LabCluster().SocketConninfo(BenchRole(0), bench::kLabDatabase)
                           : std::string()) {
    std::filesystem::remove_all(folder_);
    if (recorded) {
      QObject::connect(&form_, &ui::TForm1::ContentShown, &recorder_, &ui::HistoryRecorder::Record);
    }
    form_.show();
    QTest::keyClicks(form_.findChild<ui::ElementBox*>("ComboBox1"), "Eu");
    form_.findChild<ui::NumberField*>("Edit1")->setText("0.5");
    form_.findChild<ui::NumberField*>("Edit2")->setText("10");
    form_.findChild<ui::NumberField*>("Edit3")->setText("10");
    okey_ = form_.findChild<QPushButton*>("Button1");
  }
  ~Bench() { std::filesystem::remove_all(folder_); }

  // One press, and what the loop has to do after it (notifications).
  void Press() {
    okey_->click();
    QCoreApplication::processEvents();
  }
  bool Shown() const { return form_.findChild<ui::NumberField*>("Edit4")->text() == "15.2%"; }
  qint64 Waiting() { return recorder_.WaitingCount(); }

 private:
  std::filesystem::path folder_;
  core::WorkingValues values_;
  ui::TForm1 form_;
  ui::HistoryRecorder recorder_;
  QPushButton* okey_ = nullptr;
};

void Presses(benchmark::State& state, bool recorded) {
  Bench bench(recorded);
  for (auto _ : state) bench.Press();
  if (!bench.Shown()) state.SkipWithError("unexpected result");
  if (bench.Waiting() != 0) state.SkipWithError("presses were not recorded");
}

void BM_PressWithoutRecord(benchmark::State& state) { Presses(state, false); }
BENCHMARK(BM_PressWithoutRecord)->Unit(benchmark::kMillisecond);

void BM_PressCommittedOnLabServer(benchmark::State& state) { Presses(state, true); }
BENCHMARK(BM_PressCommittedOnLabServer)->Unit(benchmark::kMillisecond);

// Another bench's press, from its commit to its row in this bench's History
// model: the server's notification, the model's following on it.
void BM_AnotherBenchsPressInTheModel(benchmark::State& state) {
  const auto open = [](int bench) {
    history::PgStore::Opening opening =
        history::PgStore::Open(LabCluster().SocketConninfo(BenchRole(bench), bench::kLabDatabase));
    if (!opening.store) bench::Fail(opening.error->message);
    return std::move(opening.store);
  };
  const std::unique_ptr<history::PgStore> own = open(0);
  const std::unique_ptr<history::PgStore> other = open(1);
  ui::HistoryModel model(*own);
  QObject::connect(&model, &ui::HistoryModel::ChangedElsewhere, &model,
                   [&model] { model.Follow(); });
  for (auto _ : state) {
    const int rows = model.rowCount();
    state.PauseTiming();
    const history::NewResult result{
        "2027-01-02T10:00:00+02:00",
        "Eu",
        "0.5",
        "10",
        "10",
        1520,
        QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString()};
    state.ResumeTiming();
    if (!other->Insert(result)) bench::Fail("the other bench's press was lost");
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (model.rowCount() == rows && std::chrono::steady_clock::now() < deadline) {
      QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
    }
    if (model.rowCount() == rows) {
      state.SkipWithError("the press did not arrive");
      break;
    }
  }
}
BENCHMARK(BM_AnotherBenchsPressInTheModel)->Unit(benchmark::kMillisecond);

void BM_PressWhileEightBenchesPress(benchmark::State& state) {
  constexpr int kPresses = 500;
  Bench bench(true);
  std::atomic<bool> pressing = true;
  std::vector<std::thread> others;
  for (int other = 1; other < bench::kBenches; ++other) {
    others.emplace_back([&pressing, other] {
      history::PgStore::Opening opening = history::PgStore::Open(
          LabCluster().SocketConninfo(BenchRole(other), bench::kLabDatabase));
      if (!opening.store) bench::Fail(opening.error->message);
      for (int n = 0; pressing; ++n) {
        const history::NewResult result{
            "2027-01-02T10:00:00+02:00",
            "Eu",
            "0.5",
            "10",
            "10",
            1520,
            QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString()};
        if (!opening.store->Insert(result)) bench::Fail("another bench's press was lost");
      }
    });
  }
  std::vector<double> milliseconds;
  for (auto _ : state) {
    for (int n = 0; n < kPresses; ++n) {
      const auto start = std::chrono::steady_clock::now();
      bench.Press();
      milliseconds.push_back(
          std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
              .count());
    }
  }
  pressing = false;
  for (std::thread& other : others) other.join();
  if (bench.Waiting() != 0) state.SkipWithError("presses were not recorded");
  std::ranges::sort(milliseconds);
  state.counters["p50_ms"] = bench::Percentile(milliseconds, 0.50);
  state.counters["p99_ms"] = bench::Percentile(milliseconds, 0.99);
  state.counters["max_ms"] = milliseconds.back();
  state.counters["presses"] = static_cast<double>(milliseconds.size());
}
BENCHMARK(BM_PressWhileEightBenchesPress)
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
