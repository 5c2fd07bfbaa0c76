#pragma once

#include <array>

#include "core/extended.h"

namespace core {

// A finite value as decimal digits: 0.d1 d2 ... dk * 10^exponent. Zero is no
// digits with exponent 0 and negative clear; otherwise the digits begin and
// end with a non-zero digit.
struct DecimalDigits {
  static constexpr int kMaxDigits = 15;

  std::array<char, kMaxDigits> digits{};  // ASCII '0'..'9', count of them used
  int count = 0;
  int exponent = 0;
  bool negative = false;
};

// The value to 18 significant digits (nearest, ties to even, in extended
// arithmetic), then rounded half up to at most 15 by the sixteenth digit, with
// trailing zeros dropped. Values below the normal range give zero. For finite
// values only.
DecimalDigits ToDecimalDigits(Extended value);

}  // namespace core
