#include "history/student_t.h"

#include <array>

namespace history {

namespace {

// Degrees of freedom 1 to 29, three decimals, as in the usual printed tables.
constexpr std::array<std::uint32_t, 29> kTable = {
    12706, 4303, 3182, 2776, 2571, 2447, 2365, 2306, 2262, 2228, 2201, 2179, 2160, 2145, 2131,
    2120,  2110, 2101, 2093, 2086, 2080, 2074, 2069, 2064, 2060, 2056, 2052, 2048, 2045};

}  // namespace

std::optional<std::uint32_t> StudentT95Thousandths(std::size_t n) {
  if (n < 2 || n - 2 >= kTable.size()) {
    return std::nullopt;
  }
  return kTable[n - 2];
}

}  // namespace history
