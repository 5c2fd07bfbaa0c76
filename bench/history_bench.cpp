// The results record on the real file system in the temporary folder: one
// committed press, a label edit and the deletion of one row among a
// million, opening that record, and the statistics of 100,000 rows.
#include <benchmark/benchmark.h>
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
    if (!record->SetLabel(500000, "Sample " + std::to_string(++edit))) {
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
    if (!record->MarkDeleted(ids)) state.SkipWithError("delete failed");
    state.PauseTiming();
    record->Restore(ids);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_DeleteOneRowAmongMillion)->Unit(benchmark::kMillisecond);

// Statistics over all 100,000 rows selected at once, the worst a selection asks.
void BM_StatisticsOfHundredThousandRows(benchmark::State& state) {
  std::vector<history::HistoryRow> rows;
  std::vector<std::size_t> selected;
  for (int i = 0; i < 100000; ++i) {
    const history::NewResult result = Result(i);
    rows.push_back({result.time, result.element, result.sample_mass, result.volume_edta,
                    result.volume_x, history::HundredthsOf(result.content_hundredths), ""});
    selected.push_back(static_cast<std::size_t>(i));
  }
  for (auto _ : state) {
    const std::vector<history::Replicate> replicates = history::ReplicatesOf(rows, selected);
    benchmark::DoNotOptimize(history::SummariseReplicates(replicates));
  }
}
BENCHMARK(BM_StatisticsOfHundredThousandRows)->Unit(benchmark::kMillisecond);

}  // namespace
