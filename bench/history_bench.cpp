// The results record on the real file system in the temporary folder: one
// committed press, a label edit and the deletion of one row among a
// million, opening that record, and the statistics of 100,000 rows.
#include <benchmark/benchmark.h>

#include <numeric>
#include <span>
#include <string>
#include <vector>

#include "bench/million_record.h"
#include "history/replicate_statistics.h"

namespace {

using bench::MillionRecord;
using bench::Result;

std::unique_ptr<history::Record> OpenMillion(benchmark::State& state) {
  history::Record::Opening opening = history::Record::Open(MillionRecord::File());
  if (!opening.record) state.SkipWithError("the record cannot be opened");
  return std::move(opening.record);
}

// Opening, the quick check of the whole file included.
void BM_OpenMillionRowRecord(benchmark::State& state) {
  MillionRecord::File();
  for (auto _ : state) {
    benchmark::DoNotOptimize(OpenMillion(state).get());
  }
}
BENCHMARK(BM_OpenMillionRowRecord)->Unit(benchmark::kMillisecond);

// One press's row, committed and synced.
void BM_InsertOneRowCommitted(benchmark::State& state) {
  auto record = OpenMillion(state);
  if (!record) return;
  const history::NewResult result = Result(7);
  for (auto _ : state) {
    if (!record->Insert(result)) state.SkipWithError("insert failed");
  }
}
BENCHMARK(BM_InsertOneRowCommitted)->Unit(benchmark::kMillisecond);

// A sample label changed, with its audit entry.
void BM_EditOneLabel(benchmark::State& state) {
  auto record = OpenMillion(state);
  if (!record) return;
  int edit = 0;
  for (auto _ : state) {
    if (!record->SetLabel(500000, "Sample " + std::to_string(++edit), "benchmark")) {
      state.SkipWithError("label refused");
    }
  }
}
BENCHMARK(BM_EditOneLabel)->Unit(benchmark::kMillisecond);

// One row among a million marked deleted; restored again untimed.
void BM_DeleteOneRowAmongMillion(benchmark::State& state) {
  auto record = OpenMillion(state);
  if (!record) return;
  const std::int64_t ids[] = {400000};
  for (auto _ : state) {
    if (!record->MarkDeleted(ids, "test")) state.SkipWithError("delete failed");
    state.PauseTiming();
    record->Restore(ids, "test");
    state.ResumeTiming();
  }
}
BENCHMARK(BM_DeleteOneRowAmongMillion)->Unit(benchmark::kMillisecond);

std::vector<history::HistoryRow> HundredThousandRows() {
  std::vector<history::HistoryRow> rows;
  for (int i = 0; i < 100000; ++i) {
    const history::NewResult result = Result(i);
    rows.push_back({result.time, result.element, result.sample_mass, result.volume_edta,
                    result.volume_x, history::HundredthsOf(result.content_hundredths), ""});
  }
  return rows;
}

// Statistics over all 100,000 rows selected at once, the worst a selection
// asks; Student's t for the last count is kept, so this is a selection
// changed within the same count.
void BM_StatisticsOfHundredThousandRows(benchmark::State& state) {
  const std::vector<history::HistoryRow> rows = HundredThousandRows();
  std::vector<std::size_t> selected(rows.size());
  std::iota(selected.begin(), selected.end(), std::size_t{0});
  for (auto _ : state) {
    const std::vector<history::Replicate> replicates = history::ReplicatesOf(rows, selected);
    benchmark::DoNotOptimize(history::SummariseReplicates(replicates));
  }
}
BENCHMARK(BM_StatisticsOfHundredThousandRows)->Unit(benchmark::kMillisecond);

// The same with Student's t computed afresh each time: 100,000 and 99,999
// rows in turn.
void BM_StatisticsOfHundredThousandRowsFreshT(benchmark::State& state) {
  const std::vector<history::HistoryRow> rows = HundredThousandRows();
  std::vector<std::size_t> selected(rows.size());
  std::iota(selected.begin(), selected.end(), std::size_t{0});
  std::size_t round = 0;
  for (auto _ : state) {
    const std::span<const std::size_t> some(selected.data(), selected.size() - round++ % 2);
    const std::vector<history::Replicate> replicates = history::ReplicatesOf(rows, some);
    benchmark::DoNotOptimize(history::SummariseReplicates(replicates));
  }
}
BENCHMARK(BM_StatisticsOfHundredThousandRowsFreshT)->Unit(benchmark::kMillisecond);

// Forty rows, the most Grubbs' test judges: its two critical values each time.
void BM_StatisticsOfFortyRowsWithGrubbs(benchmark::State& state) {
  std::vector<history::Replicate> replicates;
  for (int i = 0; i < 40; ++i) {
    replicates.push_back({"Eu", history::HundredthsOf(1500 + i % 7 + (i == 39 ? 30 : 0))});
  }
  for (auto _ : state) {
    benchmark::DoNotOptimize(history::SummariseReplicates(replicates));
  }
}
BENCHMARK(BM_StatisticsOfFortyRowsWithGrubbs)->Unit(benchmark::kMicrosecond);

}  // namespace
