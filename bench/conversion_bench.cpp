// Text conversions side by side with the C library routines they stand in
// for, on the same inputs; and one long text at growing sizes, whose cost
// must grow linearly.

#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <string>
#include <string_view>

#include "core/errors.h"
#include "core/extended.h"
#include "core/format_general.h"
#include "core/parse_decimal.h"

namespace {

// Field texts as users type them, from short to the longest exact mantissa
// and beyond.
const char* const kFieldTexts[] = {
    "15.2", "0.5", "1249.9375", "  -2.5E+3 ", "1e-200", "0.000123456", "12345678901234567890123",
};

void SetTextLabel(benchmark::State& state, const char* text) {
  state.SetLabel(std::string("'") + text + "'");
}

void BM_ParseDecimal(benchmark::State& state) {
  const char* text = kFieldTexts[state.range(0)];
  const std::string_view view(text);
  for (auto _ : state) {
    benchmark::DoNotOptimize(core::ParseDecimal(view, '.'));
  }
  SetTextLabel(state, text);
}
BENCHMARK(BM_ParseDecimal)->DenseRange(0, std::size(kFieldTexts) - 1);

void BM_Strtold(benchmark::State& state) {
  const char* text = kFieldTexts[state.range(0)];
  for (auto _ : state) {
    benchmark::DoNotOptimize(std::strtold(text, nullptr));
  }
  SetTextLabel(state, text);
}
BENCHMARK(BM_Strtold)->DenseRange(0, std::size(kFieldTexts) - 1);

// Shown contents, and a few values that take the scientific form.
const double kShownValues[] = {15.2, 0.45, 99.99, 5.0, 1.0 / 3, 1e100, 123456789012345678.0};

void BM_FormatGeneral(benchmark::State& state) {
  const double d = kShownValues[state.range(0)];
  core::FpEnv env;
  const core::Extended value = core::FromDouble(d, env);
  for (auto _ : state) {
    benchmark::DoNotOptimize(core::FormatGeneral(value, '.'));
  }
  state.SetLabel(core::FormatGeneral(value, '.'));
}
BENCHMARK(BM_FormatGeneral)->DenseRange(0, std::size(kShownValues) - 1);

void BM_SnprintfLg(benchmark::State& state) {
  const long double value = kShownValues[state.range(0)];
  for (auto _ : state) {
    char text[64];
    std::snprintf(text, sizeof text, "%.15Lg", value);
    benchmark::DoNotOptimize(text);
  }
}
BENCHMARK(BM_SnprintfLg)->DenseRange(0, std::size(kShownValues) - 1);

// "0." and zeros then "1": accepted as zero after scanning every byte.
std::string LongFraction(std::size_t bytes) { return "0." + std::string(bytes - 3, '0') + "1"; }

void BM_ParseDecimalLongFraction(benchmark::State& state) {
  const std::string text = LongFraction(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) {
    benchmark::DoNotOptimize(core::ParseDecimal(text, '.'));
  }
  state.SetBytesProcessed(state.iterations() * state.range(0));
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ParseDecimalLongFraction)
    ->RangeMultiplier(4)
    ->Range(64 << 10, 1 << 20)
    ->Complexity(benchmark::oN);

void BM_StrtoldLongFraction(benchmark::State& state) {
  const std::string text = LongFraction(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) {
    benchmark::DoNotOptimize(std::strtold(text.c_str(), nullptr));
  }
  state.SetBytesProcessed(state.iterations() * state.range(0));
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_StrtoldLongFraction)
    ->RangeMultiplier(4)
    ->Range(64 << 10, 1 << 20)
    ->Complexity(benchmark::oN);

// Digits only: the mantissa overflows after about 4933 of them and the text
// is rejected; the rest costs the scan and the message's copy of the text.
void BM_ParseDecimalLongDigitsRejected(benchmark::State& state) {
  const std::string text(static_cast<std::size_t>(state.range(0)), '7');
  for (auto _ : state) {
    try {
      benchmark::DoNotOptimize(core::ParseDecimal(text, '.'));
      state.SkipWithError("a text of digits only was accepted");
      break;
    } catch (const core::EConvertError& e) {
      benchmark::DoNotOptimize(e.Message().size());
    }
  }
  state.SetBytesProcessed(state.iterations() * state.range(0));
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ParseDecimalLongDigitsRejected)
    ->RangeMultiplier(4)
    ->Range(64 << 10, 1 << 20)
    ->Complexity(benchmark::oN);

void BM_StrtoldLongDigits(benchmark::State& state) {
  const std::string text(static_cast<std::size_t>(state.range(0)), '7');
  for (auto _ : state) {
    benchmark::DoNotOptimize(std::strtold(text.c_str(), nullptr));
  }
  state.SetBytesProcessed(state.iterations() * state.range(0));
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_StrtoldLongDigits)
    ->RangeMultiplier(4)
    ->Range(64 << 10, 1 << 20)
    ->Complexity(benchmark::oN);

}  // namespace
