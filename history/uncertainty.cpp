#include "history/uncertainty.h"

namespace history {

namespace {

ExactFraction ScaledBy(const ExactFraction& value, int decimals) {
  if (decimals >= 0) return value * ExactFraction{PowerOfTen(decimals), 1u};
  return value * ExactFraction{1u, PowerOfTen(-decimals)};
}

// value × 10^decimals rounded half to even; decimals may be negative (a U
// of 100 % or more rounds to tens).
Unsigned128 RoundedAt(const ExactFraction& value, int decimals) {
  const ExactFraction scaled = ScaledBy(value, decimals);
  return RoundQuotient(scaled.numerator, scaled.denominator);
}

// The figure rounded at `decimals` as a decimal text can show it: for a
// negative place, whole units with zeros.
FixedDecimal FixedAt(const Unsigned128& rounded, int decimals) {
  if (decimals >= 0) return {false, rounded, decimals};
  return {false, rounded * PowerOfTen(-decimals), 0};
}

}  // namespace

std::optional<StatedResult> StateWithUncertainty(const ExactFraction& result,
                                                 const ExactFraction& uncertainty) {
  if (uncertainty.numerator.IsZero()) return std::nullopt;
  // The place where U shows two significant digits: 10 <= U × 10^decimals
  // < 100, found exactly.
  int decimals = 0;
  while (Compare(ScaledBy(uncertainty, decimals), {100u, 1u}) >= 0) --decimals;
  while (Compare(ScaledBy(uncertainty, decimals), {10u, 1u}) < 0) ++decimals;
  Unsigned128 digits = RoundedAt(uncertainty, decimals);
  if (digits == 100u) {
    digits = 10u;
    --decimals;
  }
  return StatedResult{FixedAt(RoundedAt(result, decimals), decimals), FixedAt(digits, decimals)};
}

std::string StatedText(const StatedResult& stated, char mark) {
  return FormatFixed(stated.result, mark) + " \u00B1 " + FormatFixed(stated.uncertainty, mark) +
         " % (k = 2)";
}

}  // namespace history
