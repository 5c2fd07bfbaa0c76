// Westgard's multirule over 100,000 results of one control sample, pressed
// every five minutes through three versions of its limits, the contents
// scattered about the mean with a shift now and then so that every rule
// has something to find.
#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <random>
#include <string>
#include <vector>

#include "history/timestamp.h"
#include "history/westgard_rules.h"

namespace {

constexpr std::size_t kResults = 100'000;

// gmtime reads the moment as UTC, so the host's time zone cannot change the series. tm counts
// years from 1900 and months from 0: for kFirst, 124 and 0 become 2024 and 1.
std::string TimestampAt(std::time_t moment) {
  const std::tm* utc = std::gmtime(&moment);
  return history::FormatTimestamp({utc->tm_year + 1900, utc->tm_mon + 1, utc->tm_mday, utc->tm_hour,
                                   utc->tm_min, utc->tm_sec, 0});
}

struct ControlSeries {
  std::vector<history::LimitVersion> versions;
  std::vector<std::string> pressed;
  std::vector<history::ControlResult> results;
};

ControlSeries MakeSeries() {
  constexpr std::time_t kFirst = 1'704'067'200;  // 2024-01-01T00:00:00Z
  constexpr std::time_t kEvery = 300;
  ControlSeries series;
  for (std::size_t v = 0; v < 3; ++v) {
    // Multiplying before dividing starts the versions at results 0, 33,333 and 66,666. The limits
    // are in thousandths of a percent, ten times finer than the contents: 15200 and 100 here match
    // 1520 and 10 below, and each version raises the mean by a tenth of s.
    series.versions.push_back(
        {TimestampAt(kFirst + static_cast<std::time_t>(v * kResults / 3) * kEvery),
         15200 + static_cast<std::int64_t>(v) * 10, 100, history::LimitBasis::kAssigned, 0});
  }
  std::mt19937_64 random(26);
  std::normal_distribution<double> scatter(0.0, 10.0);  // s = 0.100 % in hundredths
  series.pressed.reserve(kResults);
  for (std::size_t i = 0; i < kResults; ++i) {
    series.pressed.push_back(TimestampAt(kFirst + static_cast<std::time_t>(i) * kEvery));
  }
  series.results.reserve(kResults);
  for (std::size_t i = 0; i < kResults; ++i) {
    // In every seven blocks of 500 results the fourth lies 1.2 s higher, first results 1,500 to
    // 1,999.
    const double shift = (i / 500) % 7 == 3 ? 12.0 : 0.0;
    const auto content = static_cast<std::int64_t>(1520.0 + shift + scatter(random));
    series.results.push_back({history::HundredthsOf(content), series.pressed[i]});
  }
  return series;
}

void BM_WestgardRulesOver100000Results(benchmark::State& state) {
  // Built before the loop, so that making the series is not timed.
  const ControlSeries series = MakeSeries();
  std::size_t rejections = 0;
  for (auto _ : state) {
    const std::vector<history::ControlJudgement> judgements =
        history::JudgeControlResults(series.versions, series.results);
    // Reset on each pass, so the counter reports the rejections of one pass and not a sum that
    // grows with the iteration count.
    rejections = 0;
    for (const history::ControlJudgement& judgement : judgements) {
      if (judgement.verdict == history::ControlVerdict::kRejection) ++rejections;
    }
    benchmark::DoNotOptimize(judgements.data());
  }
  state.counters["rejections"] = static_cast<double>(rejections);
}
BENCHMARK(BM_WestgardRulesOver100000Results)->Unit(benchmark::kMillisecond);

}  // namespace
