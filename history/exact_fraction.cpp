/*
 * Does exact arithmetic on fractions of 128-bit integers: decimals turn into fractions over a
 * power of ten, products are left unreduced, and rounding happens only when a value is shown.
 */
#include "history/exact_fraction.h"

namespace history {

namespace {

constexpr int kExactDecimals = 6;
constexpr int kRoundedDecimals = 4;

}  // namespace

Unsigned128 PowerOfTen(int exponent) {
  Unsigned128 power = 1u;
  for (int i = 0; i < exponent; ++i) power = power * 10u;
  return power;
}

ExactFraction FractionOf(const FixedDecimal& value) {
  return {value.units, PowerOfTen(value.decimals)};
}

ExactFraction HundredthsFraction(const Unsigned128& hundredths) { return {hundredths, 100u}; }

ExactFraction operator*(const ExactFraction& a, const ExactFraction& b) {
  return {a.numerator * b.numerator, a.denominator * b.denominator};
}

std::strong_ordering Compare(const ExactFraction& a, const ExactFraction& b) {
  // Cross-multiplying avoids division and keeps the order because denominators are above 0: 2/10
  // against 1/4 compares 8 with 10.
  return MultiplyWide(a.numerator, b.denominator) <=> MultiplyWide(b.numerator, a.denominator);
}

std::string ShownFraction(const ExactFraction& value, char mark) {
  // Tries the fewest decimals first: 15245/1000 leaves remainder 500 at two and 0 at three, so it
  // shows as 15.245.
  for (int decimals = 2; decimals <= kExactDecimals; ++decimals) {
    const Unsigned128::Division division =
        Unsigned128::Divide(value.numerator * PowerOfTen(decimals), value.denominator);
    if (division.remainder.IsZero()) {
      return FormatFixed({false, division.quotient, decimals}, mark);
    }
  }
  const Unsigned128 rounded =
      RoundQuotient(value.numerator * PowerOfTen(kRoundedDecimals), value.denominator);
  return "\u2248" + FormatFixed({false, rounded, kRoundedDecimals}, mark);
}

}  // namespace history
