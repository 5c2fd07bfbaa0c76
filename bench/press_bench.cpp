// One whole press of "Okey": heading, three conversions, guard, formula,
// formatting and clearing, against an in-memory window.
#include <benchmark/benchmark.h>

#include <string>

#include "core/content_calculation.h"
#include "core/decimal_mark.h"
#include "core/element_table.h"

namespace {

// Feeds every press the same fixed texts and keeps the heading and result in plain strings, so no
// widget or painting enters the timing.
class BenchWindow : public core::ContentWindow {
 public:
  std::string ElementText() const override { return "Sr"; }
  std::string VolumeXText() const override { return "20"; }
  std::string VolumeEdtaText() const override { return "12.5"; }
  std::string SampleMassText() const override { return "0.25"; }
  void SetHeading(const std::string& caption) override { heading = caption; }
  void SetResultText(const std::string& text) override { result = text; }
  void CloseMainWindow() override {}
  std::string heading, result;
};

void BM_WholePress(benchmark::State& state) {
  // The input texts and the expected "10.95%" use a point, so the mark is set explicitly.
  core::SetDecimalSeparatorSource([] { return std::string("."); });
  core::LoadDecimalMark();
  BenchWindow window;
  core::WorkingValues values;
  // Runs once before the loop, so this lookup is not timed; all presses share the same values.
  core::LookupMolarMass("Sr", values);
  for (auto _ : state) {
    core::ComputeContent(window, values);
    benchmark::DoNotOptimize(window.result);
  }
  // Checked after the loop, untimed, so it sees the last press's text.
  if (window.result != "10.95%") state.SkipWithError("unexpected result");
}
BENCHMARK(BM_WholePress);

}  // namespace
