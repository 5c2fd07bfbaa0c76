// Opening a history of 100,000 rows, and one synced append, on the real
// file system in the temporary folder.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "history/history_file.h"
#include "history/history_format.h"
#include "history/replicate_statistics.h"

namespace {

namespace fs = std::filesystem;

history::HistoryRow Row(int number) {
  return {"2024-05-01T14:03:07+02:00",
          "Eu",
          "0." + std::to_string(number % 1000 + 1),
          "10",
          "10",
          history::HundredthsOf(number % 9999 + 1)};
}

// A fresh folder removed when the benchmark ends.
class Folder {
 public:
  explicit Folder(const std::string& name)
      : path_(fs::temp_directory_path() / (name + "_" + std::to_string(::getpid()))) {
    fs::remove_all(path_);
    fs::create_directories(path_);
  }
  ~Folder() { fs::remove_all(path_); }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

void BM_LoadHundredThousandRows(benchmark::State& state) {
  const Folder folder("history_bench_load");
  const fs::path file = folder.path() / "history.csv";
  std::vector<history::HistoryRow> rows;
  for (int i = 0; i < 100000; ++i) {
    rows.push_back(Row(i));
  }
  std::ofstream(file, std::ios::binary) << history::format::EncodeFile(rows);
  for (auto _ : state) {
    const history::LoadedHistory loaded = history::LoadHistory(file);
    if (loaded.rows.size() != rows.size()) {
      state.SkipWithError("rows lost");
    }
    benchmark::DoNotOptimize(loaded.rows.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(fs::file_size(file)));
}
BENCHMARK(BM_LoadHundredThousandRows)->Unit(benchmark::kMillisecond);

// Statistics over all 100,000 rows selected at once, the worst a selection asks.
void BM_StatisticsOfHundredThousandRows(benchmark::State& state) {
  std::vector<history::HistoryRow> rows;
  std::vector<std::size_t> selected;
  for (int i = 0; i < 100000; ++i) {
    rows.push_back(Row(i));
    selected.push_back(static_cast<std::size_t>(i));
  }
  for (auto _ : state) {
    const std::vector<history::Replicate> replicates = history::ReplicatesOf(rows, selected);
    benchmark::DoNotOptimize(history::SummariseReplicates(replicates));
  }
}
BENCHMARK(BM_StatisticsOfHundredThousandRows)->Unit(benchmark::kMillisecond);

// One press's row onto a file of 100,000 rows, sync included.
void BM_AppendOneRowSynced(benchmark::State& state) {
  const Folder folder("history_bench_append");
  const fs::path file = folder.path() / "history.csv";
  std::vector<history::HistoryRow> rows;
  for (int i = 0; i < 100000; ++i) {
    rows.push_back(Row(i));
  }
  std::ofstream(file, std::ios::binary) << history::format::EncodeFile(rows);
  const history::HistoryRow row = Row(7);
  for (auto _ : state) {
    if (history::AppendToHistory(file, row) != history::AppendResult::kAppended) {
      state.SkipWithError("append failed");
    }
  }
}
BENCHMARK(BM_AppendOneRowSynced)->Unit(benchmark::kMillisecond);

}  // namespace
