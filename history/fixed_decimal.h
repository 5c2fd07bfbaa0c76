#pragma once

#include <string>

#include "history/unsigned_128.h"

namespace history {

// An exactly rounded result: units of 10^-decimals, and a sign.
struct FixedDecimal {
  bool negative = false;  // never set for zero
  Unsigned128 units;
  int decimals = 0;
  friend bool operator==(const FixedDecimal&, const FixedDecimal&) = default;
};

// All decimals kept, with `mark` between the integer and fraction digits:
// units 1002 with 3 decimals is "1.002", units 5 is "0.005".
std::string FormatFixed(const FixedDecimal& value, char mark);

// numerator / denominator rounded to the nearest integer, ties to even.
Unsigned128 RoundQuotient(const Unsigned128& numerator, const Unsigned128& denominator);

// sqrt(numerator / denominator) rounded to the nearest integer, ties to even
// (a tie needs the root to be exactly half-way, which a rational can be).
// 4 numerator must fit in 128 bits.
Unsigned128 RoundSquareRootOfQuotient(const Unsigned128& numerator, const Unsigned128& denominator);

}  // namespace history
