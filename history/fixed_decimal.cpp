#include "history/fixed_decimal.h"

#include <cstddef>

namespace history {

std::string FormatFixed(const FixedDecimal& value, char mark) {
  std::string digits = value.units.ToDecimal();
  const auto decimals = static_cast<std::size_t>(value.decimals);
  if (digits.size() <= decimals) {
    digits.insert(0, decimals + 1 - digits.size(), '0');
  }
  if (decimals != 0) {
    digits.insert(digits.size() - decimals, 1, mark);
  }
  return value.negative ? "-" + digits : digits;
}

Unsigned128 RoundQuotient(const Unsigned128& numerator, const Unsigned128& denominator) {
  const Unsigned128::Division division = Unsigned128::Divide(numerator, denominator);
  const auto twice_remainder = division.remainder << 1;
  if (twice_remainder > denominator ||
      (twice_remainder == denominator && division.quotient.IsOdd())) {
    return division.quotient + 1u;
  }
  return division.quotient;
}

// With r = floor(sqrt(N / D)) (the floor of the root of the floor is the
// floor of the root), the root passes r + 1/2 exactly when
// N / D > (r + 1/2)^2, that is 4 N > D (2 r + 1)^2.
Unsigned128 RoundSquareRootOfQuotient(const Unsigned128& numerator,
                                      const Unsigned128& denominator) {
  const Unsigned128 root =
      Unsigned128::SquareRoot(Unsigned128::Divide(numerator, denominator).quotient);
  const Unsigned128 odd = (root << 1) + 1u;
  const Unsigned128 left = numerator << 2;
  const Product256 right = MultiplyWide(denominator, odd * odd);
  const Product256 wide_left{{}, left};
  if (wide_left > right || (wide_left == right && root.IsOdd())) {
    return root + 1u;
  }
  return root;
}

}  // namespace history
