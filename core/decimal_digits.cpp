#include "core/decimal_digits.h"

#include <cstdint>

#include "core/power_of_ten_tables.h"
#include "core/scale_power_of_ten.h"

namespace core {

namespace {

constexpr std::uint64_t kTenTo15 = 1'000'000'000'000'000;
constexpr std::uint64_t kTenTo17 = 100'000'000'000'000'000;

struct ScaledValue {
  std::uint64_t digits18;  // the value's leading digits as an integer
  int exponent;            // point position of those digits
};

// a * 10^(18 - estimate) rounded to an integer. An estimate one too low
// shows as a result of 10^18 or more, which one division by ten puts right.
ScaledValue Scale(Extended a, int estimate, FpEnv& env) {
  Extended s = RoundToIntegral(ScaleByPowerOfTen(a, 18 - estimate, env), env);
  if (Compare(s, kTenToUnits[18], env) != Ordering::kLess) {
    s = RoundToIntegral(Div(s, kTenToUnits[1], env), env);
    ++estimate;
  }
  return {static_cast<std::uint64_t>(ToInt64(s, env)), estimate};
}

}  // namespace

DecimalDigits ToDecimalDigits(Extended value) {
  DecimalDigits result;
  if (value.IsZero() || value.IsSubnormal()) {
    return result;
  }
  FpEnv env;
  const Extended a{static_cast<std::uint16_t>(value.sign_exp & 0x7FFF), value.significand};
  // 19728 / 2^16 is just below log10(2); the shift floors toward minus
  // infinity for negative exponents too.
  const int estimate = ((BinaryExponent(a) * 19728) >> 16) + 1;
  ScaledValue scaled = Scale(a, estimate, env);
  // Far below 10^-200 the estimate can be one too high and leave a leading
  // zero; one step down gives the full eighteen digits instead.
  if (scaled.digits18 < kTenTo17) {
    scaled = Scale(a, estimate - 1, env);
  }

  // Half up on the sixteenth digit; the eighteen digits themselves came from
  // rounding to nearest, so this is deliberately not ties to even.
  std::uint64_t kept = scaled.digits18 / 1000;
  if ((scaled.digits18 / 100) % 10 >= 5) {
    ++kept;
  }
  result.exponent = scaled.exponent;
  if (kept == kTenTo15) {
    kept /= 10;
    ++result.exponent;
  }
  // kept now has exactly fifteen digits.
  for (auto digit = result.digits.rbegin(); digit != result.digits.rend(); ++digit) {
    *digit = static_cast<char>('0' + kept % 10);
    kept /= 10;
  }
  result.count = DecimalDigits::kMaxDigits;
  while (result.digits[static_cast<std::size_t>(result.count - 1)] == '0') {
    --result.count;
  }
  result.negative = value.Sign();
  return result;
}

}  // namespace core
