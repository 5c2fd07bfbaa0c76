#include "core/decimal_value.h"

#include <bit>
#include <cstdint>
#include <string_view>

#include "core/digit_runs.h"
#include "core/scale_power_of_ten.h"

namespace core {

namespace {

constexpr Extended ExactFromUint64(std::uint64_t v) {
  if (v == 0) {
    return Extended{};
  }
  const int shift = std::countl_zero(v);
  return Extended{static_cast<std::uint16_t>(Extended::kBias + 63 - shift), v << shift};
}

constexpr Extended kTen = ExactFromUint64(10);

// value * 10 + digit stays below 2^64 while value is below this, or equal to
// it with a digit up to kLastDigitMax.
constexpr std::uint64_t kLargestBeforeDigit = UINT64_MAX / 10;
constexpr std::uint64_t kLastDigitMax = UINT64_MAX % 10;

// Accumulates mantissa digits. While the integer so far fits in 64 bits every
// extended operation on it would be exact, so plain integer arithmetic gives
// the same bits without the cost; past that each digit goes through the
// rounded extended multiply and add.
class MantissaAccumulator {
 public:
  explicit MantissaAccumulator(FpEnv& env) : env_(env) {}

  void Feed(std::string_view digits) {
    // Leading zeros leave the value at zero.
    std::size_t i = !wide_ && exact_ == 0 ? SkipZeros(digits, 0) : 0;
    if (!wide_) {
      for (; i < digits.size(); ++i) {
        const auto digit = static_cast<std::uint64_t>(digits[i] - '0');
        if (exact_ > kLargestBeforeDigit ||
            (exact_ == kLargestBeforeDigit && digit > kLastDigitMax)) {
          wide_ = true;
          value_ = ExactFromUint64(exact_);
          break;
        }
        exact_ = exact_ * 10 + digit;
      }
    }
    // An overflowed value stays infinite, without further flags, whatever
    // digits follow; skipping them keeps a huge text down to the scan's cost.
    for (; i < digits.size() && value_.BiasedExponent() != Extended::kMaxExp; ++i) {
      const auto digit = static_cast<std::uint64_t>(digits[i] - '0');
      value_ = Add(Mul(value_, kTen, env_), ExactFromUint64(digit), env_);
    }
  }

  Extended Value() const { return wide_ ? value_ : ExactFromUint64(exact_); }

 private:
  FpEnv& env_;
  bool wide_ = false;
  std::uint64_t exact_ = 0;
  Extended value_;
};

// ScaleByPowerOfTen gives zero for every scale at or below this one, so
// clamping changes no result and keeps the scale of an enormous fraction
// within an int.
constexpr long long kSmallestScale = -5120;

}  // namespace

Extended DecimalValue(const DecimalSyntax& syntax, FpEnv& env) {
  MantissaAccumulator mantissa(env);
  mantissa.Feed(syntax.integer_digits);
  mantissa.Feed(syntax.fraction_digits);
  long long scale = static_cast<long long>(syntax.exponent) -
                    static_cast<long long>(syntax.fraction_digits.size());
  if (scale < kSmallestScale) {
    scale = kSmallestScale;
  }
  const Extended value = ScaleByPowerOfTen(mantissa.Value(), static_cast<int>(scale), env);
  return syntax.negative ? Neg(value) : value;
}

}  // namespace core
