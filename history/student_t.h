#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

namespace history {

// Student's t for a two-sided 95 % interval (the 0.975 quantile) with
// n - 1 degrees of freedom, in thousandths as tables print it (n = 3 gives
// 4303 for 4.303). Only n = 2 to 30 are tabled; other n give nothing.
std::optional<std::uint32_t> StudentT95Thousandths(std::size_t n);

}  // namespace history
