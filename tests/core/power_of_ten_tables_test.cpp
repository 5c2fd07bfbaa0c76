#include "core/power_of_ten_tables.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "tests/core/conversion_test_support.h"

namespace core {
namespace {

using conversion_test::BitsText;
using conversion_test::FromHostLongDouble;
using conversion_test::kHostHasX87LongDouble;

// glibc's strtold rounds correctly to the x87 format, so it names the nearest
// extended value of every power of ten on its own.
void ExpectNearestPowerOfTen(const Extended& entry, int power) {
  const std::string text = "1e" + std::to_string(power);
  const Extended nearest = FromHostLongDouble(std::strtold(text.c_str(), nullptr));
  EXPECT_EQ(entry, nearest) << text << ": table " << BitsText(entry) << ", nearest "
                            << BitsText(nearest);
}

TEST(PowerOfTenTablesTest, EveryEntryIsTheNearestExtendedValue) {
  if (!kHostHasX87LongDouble) {
    GTEST_SKIP() << "needs the host's long double to be the x87 80-bit format";
  }
  for (int i = 0; i < 32; ++i) {
    ExpectNearestPowerOfTen(kTenToUnits[static_cast<unsigned>(i)], i);
  }
  for (int k = 1; k <= 15; ++k) {
    ExpectNearestPowerOfTen(kTenToThirtyTwos[static_cast<unsigned>(k - 1)], 32 * k);
  }
  for (int k = 1; k <= 9; ++k) {
    ExpectNearestPowerOfTen(kTenToFiveTwelves[static_cast<unsigned>(k - 1)], 512 * k);
  }
}

// Independent of the host: each unit entry, read back as an integer, lies
// within half a unit in the last place of 10^p (exactly on it up to 10^27, a
// tie going to the even significand), which makes it the nearest.
TEST(PowerOfTenTablesTest, UnitsAreExactUpTo27AndNearestAbove) {
#ifndef __SIZEOF_INT128__
  GTEST_SKIP() << "needs a 128-bit integer type";
#else
  unsigned __int128 power = 1;
  for (int p = 0; p < 32; ++p, power *= 10) {
    const Extended entry = kTenToUnits[static_cast<unsigned>(p)];
    const int shift = entry.BiasedExponent() - Extended::kBias - 63;
    ASSERT_GE(shift, -63) << p;
    unsigned __int128 value = 0;
    unsigned __int128 half_ulp = 0;
    if (shift <= 0) {
      value = entry.significand >> -shift;
      ASSERT_EQ(value << -shift, entry.significand) << "entry 1e" << p << " is no integer";
    } else {
      value = static_cast<unsigned __int128>(entry.significand) << shift;
      half_ulp = static_cast<unsigned __int128>(1) << (shift - 1);
    }
    EXPECT_NE(entry.significand >> 63, 0u) << "entry 1e" << p << " is not normalised";
    const unsigned __int128 error = value > power ? value - power : power - value;
    if (p <= 27) {
      EXPECT_EQ(error, 0u) << "1e" << p << ": " << BitsText(entry);
    } else {
      EXPECT_LE(error, half_ulp) << "1e" << p << ": " << BitsText(entry);
      if (error == half_ulp) {
        EXPECT_EQ(entry.significand & 1, 0u) << "tie not to even at 1e" << p;
      }
    }
  }
#endif
}

}  // namespace
}  // namespace core
