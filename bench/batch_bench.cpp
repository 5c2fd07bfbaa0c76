// Lines per second of titration-calc's batch mode: the reader, the whole
// calculation of every line and the writer, on an input held in memory.
#include <benchmark/benchmark.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <istream>
#include <ostream>
#include <sstream>
#include <streambuf>
#include <string>

#include "cli/batch.h"
#include "cli/decimal_mark_choice.h"

namespace {

constexpr std::size_t kLines = 100'000;

// Lines as a laboratory writes them: table elements, masses below a gram, EDTA
// volumes with one decimal, Vx in whole millilitres; tabs and semicolons mixed.
std::string GenerateInput() {
  constexpr std::array<const char*, 8> kElements = {"Eu", "Ba", "Ca", "Sr", "Zn", "Cu", "Cd", "Fe"};
  std::string input;
  for (std::size_t i = 0; i < kLines; ++i) {
    const char separator = i % 3 == 0 ? ';' : '\t';
    input += kElements[i % kElements.size()];
    input += separator;
    input += "0." + std::to_string(1 + i % 97);
    input += separator;
    input += std::to_string(1 + i % 23) + "." + std::to_string(i % 10);
    input += separator;
    input += std::to_string(5 + i % 45);
    input += '\n';
  }
  return input;
}

// Formats into a small buffer and throws it away when full, like writing to
// /dev/null through a buffered stream.
class DiscardingBuffer : public std::streambuf {
 public:
  DiscardingBuffer() { Reset(); }

 protected:
  int_type overflow(int_type c) override {
    Reset();
    return traits_type::not_eof(c);
  }

 private:
  void Reset() { setp(buffer_.data(), buffer_.data() + buffer_.size()); }
  std::array<char, 8192> buffer_;
};

void BM_BatchLines(benchmark::State& state) {
  cli::ChooseDecimalMark('.');
  const std::string input = GenerateInput();
  DiscardingBuffer discard;
  std::ostream out(&discard);
  std::ostringstream err;
  for (auto _ : state) {
    std::istringstream in(input);
    benchmark::DoNotOptimize(cli::RunBatch(in, out, err));
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(kLines));
}
BENCHMARK(BM_BatchLines)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
