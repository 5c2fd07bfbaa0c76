#include "core/scale_power_of_ten.h"

#include <cassert>

#include "core/power_of_ten_tables.h"

namespace core {

namespace {

// Below this every non-zero extended value times 10^n is far beneath the
// smallest subnormal, and the table indices would run out.
constexpr int kScaleLimit = 5120;

}  // namespace

Extended ScaleByPowerOfTen(Extended x, int n, FpEnv& env) {
  assert(n < kScaleLimit);
  if (n == 0) {
    return x;
  }
  // The factors are applied smallest first and each step rounds on its own;
  // this fixed order is part of the result, so it must not be regrouped.
  if (n > 0) {
    x = Mul(x, kTenToUnits[static_cast<unsigned>(n % 32)], env);
    const int k = (n / 32) % 16;
    if (k != 0) {
      x = Mul(x, kTenToThirtyTwos[static_cast<unsigned>(k - 1)], env);
    }
    if (n >= 512) {
      x = Mul(x, kTenToFiveTwelves[static_cast<unsigned>(n / 512 - 1)], env);
    }
    return x;
  }
  if (n <= -kScaleLimit) {
    return Extended{static_cast<std::uint16_t>(x.sign_exp & 0x8000), 0};
  }
  const int m = -n;
  x = Div(x, kTenToUnits[static_cast<unsigned>(m % 32)], env);
  const int k = (m / 32) % 16;
  if (k != 0) {
    x = Div(x, kTenToThirtyTwos[static_cast<unsigned>(k - 1)], env);
  }
  if (m >= 512) {
    x = Div(x, kTenToFiveTwelves[static_cast<unsigned>(m / 512 - 1)], env);
  }
  return x;
}

}  // namespace core
