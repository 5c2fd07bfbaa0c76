/*
 * Checks the conversion of an extended value to at most 15 decimal digits with an exponent and a
 * sign. A table pins exact results for rounding, carries, zeros, the ends of the range and values
 * where the first estimate of the exponent is off by one. A sweep over the binades of double then
 * checks only the form of the digits, which needs no expected values.
 */
#include "core/decimal_digits.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <string_view>

#include "tests/core/conversion_test_support.h"

namespace core {
namespace {

using conversion_test::BitsText;

// Extended holds every double exactly, so widening adds no rounding of its own to a case.
Extended Widen(double d) {
  FpEnv env;
  return FromDouble(d, env);
}

struct DigitsCase {
  Extended value;
  std::string_view digits;
  // The point stands before the first digit: 999 is 0.999 * 10^3 and has exponent 3, while 0.1 has
  // exponent 0.
  int exponent;  // value = 0.digits * 10^exponent
  bool negative;
  const char* why;
};

// Trailing zeros are dropped, so 1000 is the single digit 1 with exponent 4. In the carry case
// fifteen nines and a half round up to 10^15, which is 0.1 * 10^16 and gives exponent 16.
const DigitsCase kDigitsCases[] = {
    {Widen(999), "999", 3, false, "estimate right"},
    {Widen(1000), "1", 4, false, "estimate one low: the scaled value reaches 10^18"},
    {Widen(0.1), "1", 0, false, "18 digits 100000000000000006 round down"},
    {Widen(1.0 / 3), "333333333333333", 0, false, "sixteenth digit below 5"},
    {Widen(2.0 / 3), "666666666666667", 0, false, "sixteenth digit 6"},
    {Widen(140737488355328.5), "140737488355329", 15, false,
     "2^47 + 0.5: half up, where ties to even would keep the 8"},
    {Widen(999999999999999.5), "1", 16, false, "the carry runs out of the first digit"},
    {Widen(-2.5), "25", 1, true, "sign apart from the digits"},
    {Widen(0.0), "", 0, false, "zero"},
    {Widen(-0.0), "", 0, false, "negative zero prints like zero"},
    {Extended{0x0000, 1}, "", 0, false, "subnormal: treated as zero"},
    {Extended{0x7FFE, 0xFFFFFFFFFFFFFFFF}, "118973149535723", 4933, false, "largest extended"},
    {Extended{0x0001, 0x8000000000000000}, "336210314311209", -4931, false,
     "smallest normal extended"},
    // 2^-681 = 9.967194951...e-206: the estimate comes out one too high here,
    // and the digits are taken one step lower instead of with a leading zero.
    {Widen(std::ldexp(1.0, -681)), "996719495109757", -205, false, "estimate one high"},
};

TEST(ToDecimalDigitsTest, Table) {
  for (const DigitsCase& c : kDigitsCases) {
    const DecimalDigits got = ToDecimalDigits(c.value);
    // Only the first count characters are part of the result, so the view is cut to that length.
    const std::string_view got_digits(got.digits.data(), static_cast<std::size_t>(got.count));
    EXPECT_EQ(got_digits, c.digits) << BitsText(c.value) << " (" << c.why << ")";
    EXPECT_EQ(got.exponent, c.exponent) << BitsText(c.value) << " (" << c.why << ")";
    EXPECT_EQ(got.negative, c.negative) << BitsText(c.value) << " (" << c.why << ")";
  }
}

// For every binade of doubles from 10^-200 up the digits are well formed:
// 1 to 15 of them, the first and the last not zero.
TEST(ToDecimalDigitsTest, DigitsAreNormalisedAcrossTheDoubleRange) {
  // 2^-664 is about 1.3e-200, the lowest power of two above 10^-200, and 1023 is the highest
  // binary exponent of a double.
  for (int b = -664; b <= 1023; ++b) {
    // The start of the binade, a point inside it and the last double before the next one.
    for (const double m : {1.0, 1.2345678901234567, 1.9999999999999998}) {
      const double d = std::ldexp(m, b);
      const DecimalDigits got = ToDecimalDigits(Widen(d));
      // Has to stop the test on failure, because a count of 0 would make the last-digit index
      // below wrap around.
      ASSERT_GE(got.count, 1) << d;
      ASSERT_LE(got.count, 15) << d;
      ASSERT_NE(got.digits[0], '0') << d;
      ASSERT_NE(got.digits[static_cast<std::size_t>(got.count - 1)], '0') << d;
    }
  }
}

}  // namespace
}  // namespace core
