#pragma once

#include <algorithm>
#include <vector>

namespace startup {

// The middle value; the mean of the two middle ones for an even count.
template <typename T>
double Median(std::vector<T> values) {
  std::sort(values.begin(), values.end());
  const std::size_t half = values.size() / 2;
  if (values.size() % 2 == 1) return static_cast<double>(values[half]);
  return (static_cast<double>(values[half - 1]) + static_cast<double>(values[half])) / 2.0;
}

}  // namespace startup
