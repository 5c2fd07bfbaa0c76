#pragma once

#include <string>

#include "history/big_unsigned.h"

namespace history {

// An exactly rounded result: units of 10^-decimals, and a sign.
struct FixedDecimal {
  bool negative = false;  // never set for zero
  BigUnsigned units;
  int decimals = 0;
  friend bool operator==(const FixedDecimal&, const FixedDecimal&) = default;
};

// All decimals kept, with `mark` between the integer and fraction digits:
// units 1002 with 3 decimals is "1.002", units 5 is "0.005".
std::string FormatFixed(const FixedDecimal& value, char mark);

// numerator / denominator rounded to the nearest integer, ties to even.
BigUnsigned RoundQuotient(const BigUnsigned& numerator, const BigUnsigned& denominator);

// sqrt(numerator / denominator) rounded to the nearest integer, ties to even
// (a tie needs the root to be exactly half-way, which a rational can be).
BigUnsigned RoundSquareRootOfQuotient(const BigUnsigned& numerator, const BigUnsigned& denominator);

}  // namespace history
