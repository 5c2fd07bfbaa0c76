#include "tests/fuzz/decimal_value_reference.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <string>

namespace fuzz {

namespace {

// Integer and fraction digits together, without leading zeros: the integer
// that the mantissa accumulates. Empty for zero.
std::string SignificantDigits(const DecimalParts& parts) {
  std::string digits(parts.integer_digits);
  digits += parts.fraction_digits;
  digits.erase(0, std::min(digits.find_first_not_of('0'), digits.size()));
  return digits;
}

long long Scale(const DecimalParts& parts) {
  return parts.exponent - static_cast<long long>(parts.fraction_digits.size());
}

// The core gives zero for every scale at or below this, whatever the mantissa.
constexpr long long kZeroScale = -5120;

// Far wider than any accumulated rounding error (about 1e-15 relative even
// for ten thousand digits), far narrower than anything a fuzzer would hit
// by chance.
constexpr long double kOverflowMargin = 1e-9L;

}  // namespace

Overflow OverflowVerdict(const DecimalParts& parts) {
  const std::string digits = SignificantDigits(parts);
  if (digits.empty()) {
    return Overflow::kNo;
  }
  const std::size_t used = std::min<std::size_t>(digits.size(), 21);
  long double leading = 0;
  for (std::size_t i = 0; i < used; ++i) {
    leading = leading * 10 + (digits[i] - '0');
  }
  const long double log_mantissa =
      std::log10(leading) + static_cast<long double>(digits.size() - used);
  // Positive scaling only grows the value; negative scaling never overflows.
  const long double peak = log_mantissa + static_cast<long double>(std::max(Scale(parts), 0LL));
  const long double limit = std::log10(LDBL_MAX);
  if (peak < limit - kOverflowMargin) {
    return Overflow::kNo;
  }
  if (peak > limit + kOverflowMargin) {
    return Overflow::kYes;
  }
  return Overflow::kTooClose;
}

ExpectedValue ExpectedDecimalValue(const DecimalParts& parts) {
  const std::string digits = SignificantDigits(parts);
  const long long scale = Scale(parts);
  if (digits.empty() || scale <= kZeroScale) {
    return {parts.negative ? -0.0L : 0.0L, 0};
  }
  // The zeros around the mark keep a lone mark or missing digits readable
  // for strtold without changing the value.
  std::string text = parts.negative ? "-0" : "0";
  text += parts.integer_digits;
  text += '.';
  text += parts.fraction_digits;
  text += "0e" + std::to_string(parts.exponent);
  const long double value = std::strtold(text.c_str(), nullptr);
  if (digits.size() <= 19 && scale >= -27 && scale <= 27) {
    return {value, 0};
  }
  // Two roundings per accumulated digit, at most six in the scaling (three
  // operations on three rounded table entries), one in strtold; a subnormal
  // result adds a few units of the smallest subnormal.
  const auto roundings = static_cast<long double>(2 * digits.size() + 8);
  return {value, std::fabs(value) * std::ldexp(roundings, -64) + 4 * LDBL_TRUE_MIN};
}

}  // namespace fuzz
