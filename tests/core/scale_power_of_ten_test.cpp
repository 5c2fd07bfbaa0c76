#include "core/scale_power_of_ten.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <cstdlib>
#include <string>

#include "tests/core/conversion_test_support.h"

namespace core {
namespace {

using conversion_test::BitsText;
using conversion_test::FromHostLongDouble;
using conversion_test::kHostHasX87LongDouble;
using conversion_test::ToHostLongDouble;

constexpr Extended kOne{0x3FFF, 0x8000000000000000};
constexpr Extended kMinusThree{0xC000, 0xC000000000000000};
constexpr Extended kTenTo27{0x4058, 0xCECB8F27F4200F3A};  // exact

struct ScaleCase {
  Extended x;
  int n;
  Extended expected;
  bool overflow;
  const char* why;
};

const ScaleCase kScaleCases[] = {
    {kOne, 0, kOne, false, "n = 0 returns x untouched"},
    {kOne, 27, kTenTo27, false, "the largest exact power"},
    {kTenTo27, -27, kOne, false, "an exact quotient"},
    // 10 times the rounded 10^32: one rounding of a rounded factor, one unit
    // in the last place above the extended value nearest to 10^33.
    {kOne, 33, {0x406C, 0xC5371912364CE306}, false, "products round in a fixed order"},
    {kOne, 4932, {0x7FFE, 0xD72CB2A95C7EF6CD}, false, "three factors, still finite"},
    {kOne, 4933, {0x7FFF, 0x8000000000000000}, true, "beyond the extended range"},
    {kOne, -5119, {0x0000, 0}, false, "far below the smallest subnormal"},
    {kOne, -5120, {0x0000, 0}, false, "no table reaches this far: zero"},
    {kMinusThree, -100000, {0x8000, 0}, false, "the zero keeps x's sign"},
};

TEST(ScaleByPowerOfTenTest, Table) {
  for (const ScaleCase& c : kScaleCases) {
    FpEnv env;
    const Extended got = ScaleByPowerOfTen(c.x, c.n, env);
    EXPECT_EQ(got, c.expected) << BitsText(c.x) << " * 10^" << c.n << " (" << c.why << "): got "
                               << BitsText(got) << ", want " << BitsText(c.expected);
    EXPECT_EQ(env.Raised(kFpOverflow), c.overflow) << c.why;
  }
}

#ifdef FE_OVERFLOW  // WebAssembly has no floating-point exception flags

// The same three steps in the x87 unit, with powers of ten read by strtold:
// every scale the conversions can use, for a few mantissas, must agree in
// bits and in the overflow flag.
struct HostResult {
  long double value;
  bool overflow;
};

HostResult HostScale(long double x, int n) {
  auto power = [](int p) { return std::strtold(("1e" + std::to_string(p)).c_str(), nullptr); };
  const int m = n > 0 ? n : -n;
  const long double factors[3] = {power(m % 32),
                                  (m / 32) % 16 != 0 ? power(32 * ((m / 32) % 16)) : 1.0L,
                                  m >= 512 ? power(512 * (m / 512)) : 1.0L};
  std::feclearexcept(FE_ALL_EXCEPT);
  volatile long double v = x;
  for (const long double f : factors) {
    if (n > 0) {
      v = v * f;
    } else if (n < 0) {
      v = v / f;
    }
  }
  return {v, std::fetestexcept(FE_OVERFLOW) != 0};
}

TEST(ScaleByPowerOfTenTest, AgreesWithHostExtendedArithmetic) {
  if (!kHostHasX87LongDouble) {
    GTEST_SKIP() << "needs the host's long double to be the x87 80-bit format";
  }
  const Extended mantissas[] = {
      kOne,
      {0x4001, 0xF333333333333333},  // 7.6 rounded to 64 bits
      {0x403F, 0xFFFFFFFFFFFFFFFF},  // 2^64 - 1, the largest exact mantissa
      {0x3FFF, 0x8000000000000001},  // one ulp above 1
  };
  for (const Extended x : mantissas) {
    for (int n = -5119; n < 5000; ++n) {
      const HostResult host = HostScale(ToHostLongDouble(x), n);
      FpEnv env;
      const Extended got = ScaleByPowerOfTen(x, n, env);
      ASSERT_EQ(got, FromHostLongDouble(host.value))
          << BitsText(x) << " * 10^" << n << ": got " << BitsText(got) << ", host "
          << BitsText(FromHostLongDouble(host.value));
      ASSERT_EQ(env.Raised(kFpOverflow), host.overflow) << BitsText(x) << " * 10^" << n;
    }
  }
}

#else

TEST(ScaleByPowerOfTenTest, AgreesWithHostExtendedArithmetic) {
  GTEST_SKIP() << "the host has no floating-point exception flags to compare with";
}

#endif

}  // namespace
}  // namespace core
