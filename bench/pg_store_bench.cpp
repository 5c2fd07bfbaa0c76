#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "bench/lab_cluster.h"
#include "history/pg_store.h"

// A press on the lab's server on this machine, its row committed and synced
// to disk (a durable cluster of the benchmark's own, as a lab's server
// runs): what a press costs beyond the calculation, which takes
// microseconds (press_bench). One bench over the Unix socket and over TLS
// to 127.0.0.1, and 8 benches pressing at once with the 50th and 99th
// percentile of their presses.
namespace {

using bench::BenchRole;
using bench::Fail;
using bench::kBenches;
using history::NewResult;
using history::PgStore;
using lab_test::TestCluster;

constexpr const char* kDatabase = bench::kLabDatabase;

const TestCluster& Cluster() { return bench::LabCluster(); }

std::unique_ptr<PgStore> Open(const std::string& conninfo) {
  PgStore::Opening opening = PgStore::Open(conninfo);
  if (!opening.store) Fail(opening.error->message);
  return std::move(opening.store);
}

NewResult Press(int n) {
  return NewResult{"2027-01-02T10:00:00+02:00", "Eu",           "0.5", "10",
                   std::to_string(n % 1000),    1500 + n % 1000};
}

void Presses(benchmark::State& state, PgStore& store) {
  int n = 0;
  for (auto _ : state) {
    if (!store.Insert(Press(n++))) {
      state.SkipWithError("a press was not recorded");
      break;
    }
  }
}

void BM_PressOverSocket(benchmark::State& state) {
  const std::unique_ptr<PgStore> store = Open(Cluster().SocketConninfo(BenchRole(0), kDatabase));
  Presses(state, *store);
}
BENCHMARK(BM_PressOverSocket)->Unit(benchmark::kMillisecond);

void BM_PressOverTls(benchmark::State& state) {
  const std::unique_ptr<PgStore> store =
      Open(Cluster().TlsConninfo(BenchRole(1), kDatabase, "localhost"));
  Presses(state, *store);
}
BENCHMARK(BM_PressOverTls)->Unit(benchmark::kMillisecond);

void BM_EightBenchesAtOnce(benchmark::State& state) {
  constexpr int kPresses = 250;
  std::vector<double> milliseconds;
  const TestCluster& cluster = Cluster();
  for (auto _ : state) {
    std::vector<std::unique_ptr<PgStore>> stores;
    for (int bench = 0; bench < kBenches; ++bench) {
      stores.push_back(Open(cluster.TlsConninfo(BenchRole(bench), kDatabase, "localhost")));
    }
    std::mutex mutex;
    std::vector<std::thread> benches;
    for (int bench = 0; bench < kBenches; ++bench) {
      benches.emplace_back([&, bench] {
        std::vector<double> own;
        for (int n = 0; n < kPresses; ++n) {
          const auto start = std::chrono::steady_clock::now();
          if (!stores[static_cast<std::size_t>(bench)]->Insert(Press(n))) Fail("a press was lost");
          own.push_back(
              std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                  .count());
        }
        const std::lock_guard lock(mutex);
        milliseconds.insert(milliseconds.end(), own.begin(), own.end());
      });
    }
    for (std::thread& bench : benches) bench.join();
  }
  std::ranges::sort(milliseconds);
  state.counters["p50_ms"] = bench::Percentile(milliseconds, 0.50);
  state.counters["p99_ms"] = bench::Percentile(milliseconds, 0.99);
  state.counters["max_ms"] = milliseconds.back();
  state.counters["presses"] = static_cast<double>(milliseconds.size());
}
BENCHMARK(BM_EightBenchesAtOnce)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
