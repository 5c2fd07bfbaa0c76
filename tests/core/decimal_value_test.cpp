/*
 * Feeds hand-built digit strings to DecimalValue without scanning any text, and checks both the
 * Extended it returns and the flags it leaves in the FpEnv. The cases sit at the ends of the range
 * and at the join of integer and fraction digits. One case also runs the same number through
 * ParseDecimal, so the two routes must agree.
 */
#include "core/decimal_value.h"

#include <gtest/gtest.h>

#include <string>

#include "core/parse_decimal.h"
#include "tests/core/conversion_test_support.h"

namespace core {
namespace {

using conversion_test::BitsText;

DecimalSyntax Syntax(std::string_view integer, std::string_view fraction, int exponent,
                     bool negative = false) {
  DecimalSyntax s;
  s.ok = true;
  s.negative = negative;
  s.integer_digits = integer;
  s.fraction_digits = fraction;
  s.exponent = exponent;
  return s;
}

// The flags decide acceptance: only overflow rejects.
TEST(DecimalValueTest, OverflowIsRaisedWhereverItHappens) {
  const std::string five_thousand_digits = "1" + std::string(4999, '0');
  struct Case {
    DecimalSyntax syntax;
    bool overflow;
    const char* why;
  } cases[] = {
      {Syntax("1", "", 4932), false, "largest power of ten in range"},
      {Syntax("1", "", 4933), true, "the scaling overflows"},
      {Syntax("", five_thousand_digits, 0), true,
       "the accumulation overflows though the scaled value is 0.1"},
  };
  for (const Case& c : cases) {
    // A new environment per row keeps a flag raised by one case from showing up in the next.
    FpEnv env;
    const Extended got = DecimalValue(c.syntax, env);
    EXPECT_EQ(env.Raised(kFpOverflow), c.overflow) << c.why << ": " << BitsText(got);
  }
}

TEST(DecimalValueTest, TinyValuesBecomeSubnormalWithUnderflow) {
  FpEnv env;
  // 1E-4940 lies between the smallest subnormal, about 3.6E-4951, and the smallest normal, about
  // 3.4E-4932.
  const Extended got = DecimalValue(Syntax("1", "", -4940), env);
  EXPECT_TRUE(got.IsSubnormal()) << BitsText(got);
  EXPECT_TRUE(env.Raised(kFpUnderflow));
  EXPECT_EQ(ParseDecimal("1E-4940", '.'), got);
}

// Integer and fraction digits form one mantissa; only the fraction count
// moves the point.
TEST(DecimalValueTest, FractionDigitsJoinTheMantissa) {
  FpEnv env;
  // Seven fraction digits lower the exponent 3 to -4, so both calls mean 123456789E-4, that is
  // 12345.6789.
  const Extended split = DecimalValue(Syntax("12", "3456789", 3), env);
  const Extended whole = DecimalValue(Syntax("123456789", "", -4), env);
  EXPECT_EQ(split, whole) << BitsText(split) << " vs " << BitsText(whole);
  const Extended negative = DecimalValue(Syntax("12", "3456789", 3, true), env);
  EXPECT_EQ(negative, Neg(whole)) << BitsText(negative);
}

// A fraction far longer than the tables reach gives zero, not a wrapped
// scale.
TEST(DecimalValueTest, HugeFractionOfZerosIsZero) {
  const std::string zeros(3'000'000, '0');
  FpEnv env;
  // The joined string is a temporary that lives until the whole statement ends, so the view Syntax
  // receives stays valid during the call.
  const Extended got = DecimalValue(Syntax("0", zeros + "7", 0), env);
  EXPECT_EQ(got, Extended{}) << BitsText(got);
  EXPECT_FALSE(env.Raised(kFpOverflow));
}

}  // namespace
}  // namespace core
