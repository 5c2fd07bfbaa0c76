#pragma once

#include <compare>
#include <string>

#include "history/fixed_decimal.h"
#include "history/unsigned_128.h"

namespace history {

// A nonnegative rational in percent, kept unreduced: the method's figures
// and the parallels' means are small enough that their products stay well
// inside 128 bits, and comparisons cross-multiply in 256.
struct ExactFraction {
  Unsigned128 numerator;
  Unsigned128 denominator = 1u;
};

ExactFraction FractionOf(const FixedDecimal& value);
ExactFraction HundredthsFraction(const Unsigned128& hundredths);
ExactFraction operator*(const ExactFraction& a, const ExactFraction& b);
std::strong_ordering Compare(const ExactFraction& a, const ExactFraction& b);

// The value with `mark`: exactly, with at least two decimals and at most
// six ("0.08", "0.07615", "15.245"), or when it needs more, "≈" and four
// decimals rounded half to even ("≈0.1029").
std::string ShownFraction(const ExactFraction& value, char mark);

// 10^exponent for 0 <= exponent <= 38.
Unsigned128 PowerOfTen(int exponent);

}  // namespace history
