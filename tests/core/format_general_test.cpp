#include "core/format_general.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <string>
#include <string_view>

#include "core/decimal_mark.h"
#include "tests/core/conversion_test_support.h"

namespace core {
namespace {

using conversion_test::BitsText;

Extended Widen(double d) {
  FpEnv env;
  return FromDouble(d, env);
}

struct FormatCase {
  Extended value;
  std::string_view text;
};

// Mark ".".
const FormatCase kFormatCases[] = {
    {Widen(100), "100"},
    {Widen(0.0001), "0.0001"},  // the smallest fixed form
    {Widen(0.00001), "1E-5"},
    {Widen(0.000123456), "0.000123456"},
    {Widen(1e15), "1E15"},
    {Widen(999999999999999), "999999999999999"},  // the largest fixed form
    {Widen(999999999999999.5), "1E15"},           // rounds up out of the fixed form
    {Widen(123456789012345678.0), "1.23456789012346E17"},
    {Widen(12.345678901234567), "12.3456789012346"},
    {Widen(1.0 / 3), "0.333333333333333"},
    {Widen(2.0 / 3), "0.666666666666667"},
    {Widen(140737488355328.5), "140737488355329"},  // half up, not ties to even
    {Widen(-2.5), "-2.5"},
    {Widen(1e100), "1E100"},
    {Widen(1e-10), "1E-10"},
    {Widen(0.0), "0"},
    {Widen(-0.0), "0"},
    {Extended{0x7FFE, 0xFFFFFFFFFFFFFFFF}, "1.18973149535723E4932"},
    {Extended{0x0001, 0x8000000000000000}, "3.36210314311209E-4932"},
    {Extended{0x7FFF, 0x8000000000000000}, "INF"},
    {Extended{0xFFFF, 0x8000000000000000}, "-INF"},
    {Extended{0x7FFF, 0xC000000000000000}, "NAN"},
};

TEST(FormatGeneralTest, Table) {
  for (const FormatCase& c : kFormatCases) {
    EXPECT_EQ(FormatGeneral(c.value, '.'), c.text) << BitsText(c.value);
  }
}

TEST(FormatGeneralTest, CommaMark) {
  EXPECT_EQ(FormatGeneral(Widen(15.2), ','), "15,2");
  EXPECT_EQ(FormatGeneral(Widen(0.45), ','), "0,45");
  EXPECT_EQ(FormatGeneral(Widen(1.5e17), ','), "1,5E17");
  EXPECT_EQ(FormatGeneral(Widen(-1.25e-7), ','), "-1,25E-7");
}

// The one-argument form reads the process-wide mark at every call.
TEST(FormatGeneralTest, FollowsTheLoadedMark) {
  SetDecimalSeparatorSource([] { return std::string(","); });
  LoadDecimalMark();
  EXPECT_EQ(FormatGeneral(Widen(15.2)), "15,2");
  SetDecimalSeparatorSource([] { return std::string("."); });
  LoadDecimalMark();
  EXPECT_EQ(FormatGeneral(Widen(15.2)), "15.2");
  SetDecimalSeparatorSource(nullptr);
}

// Every content the calculation can show is n/100 held as the nearest
// double, n from 1 to 9999; each must print as its exact decimal with
// trailing zeros dropped, with either mark.
std::string ExactHundredths(int n, char mark) {
  std::string text = std::to_string(n / 100);
  const int cents = n % 100;
  if (cents != 0) {
    text += mark;
    text += static_cast<char>('0' + cents / 10);
    if (cents % 10 != 0) {
      text += static_cast<char>('0' + cents % 10);
    }
  }
  return text;
}

TEST(FormatGeneralTest, EveryHundredthPrintsExactly) {
  for (const char mark : {'.', ','}) {
    for (int n = 1; n <= 9999; ++n) {
      const Extended value = Widen(n / 100.0);
      ASSERT_EQ(FormatGeneral(value, mark), ExactHundredths(n, mark))
          << "n = " << n << ", " << BitsText(value);
    }
  }
}

TEST(FormatGeneralTest, PrintedValuesTable) {
  const struct {
    int n;
    std::string_view text;
  } cases[] = {{1520, "15.2"}, {500, "5"},      {45, "0.45"}, {392, "3.92"}, {9999, "99.99"},
               {1, "0.01"},    {1095, "10.95"}, {50, "0.5"},  {1000, "10"},  {100, "1"}};
  for (const auto& c : cases) {
    EXPECT_EQ(ExactHundredths(c.n, '.'), c.text);
    EXPECT_EQ(FormatGeneral(Widen(c.n / 100.0), '.'), c.text);
  }
}

DecimalDigits Digits(std::string_view digits, int exponent, bool negative = false) {
  DecimalDigits d;
  for (const char c : digits) {
    d.digits[static_cast<std::size_t>(d.count++)] = c;
  }
  d.exponent = exponent;
  d.negative = negative;
  return d;
}

// The layout alone, on digit strings the value side may hand over.
TEST(LayoutGeneralTest, Table) {
  const struct {
    DecimalDigits digits;
    std::string_view text;
  } cases[] = {
      {Digits("", 0), "0"},
      {Digits("1", 1), "1"},
      {Digits("12", 5), "12000"},  // filled with zeros up to the point
      {Digits("152", 2), "15.2"},
      {Digits("45", 0), "0.45"},
      {Digits("1", -3), "0.0001"},  // -3 is the last fixed position
      {Digits("1", -4), "1E-5"},
      {Digits("123456789012345", 15), "123456789012345"},
      {Digits("1", 16), "1E15"},  // 16 is the first scientific position
      {Digits("15", 18), "1.5E17"},
      {Digits("25", 1, true), "-2.5"},
      {Digits("999999999999999", INT_MAX, true), "-9.99999999999999E2147483646"},
      {Digits("1", INT_MIN), "1E-2147483649"},  // the widest exponent an int allows
  };
  for (const auto& c : cases) {
    const std::string_view digits(c.digits.digits.data(), static_cast<std::size_t>(c.digits.count));
    EXPECT_EQ(LayoutGeneral(c.digits, '.'), c.text) << "0." << digits << " E" << c.digits.exponent;
  }
}

}  // namespace
}  // namespace core
