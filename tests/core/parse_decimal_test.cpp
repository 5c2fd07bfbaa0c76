#include "core/parse_decimal.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

#include "core/decimal_mark.h"
#include "core/errors.h"
#include "tests/core/conversion_test_support.h"

namespace core {
namespace {

using conversion_test::BitsText;
using conversion_test::FromHostLongDouble;
using conversion_test::kHostHasX87LongDouble;

constexpr Extended kZero{0x0000, 0};
constexpr Extended kNegativeZero{0x8000, 0};
constexpr Extended kOne{0x3FFF, 0x8000000000000000};
constexpr Extended kFive{0x4001, 0xA000000000000000};
constexpr Extended kHalf{0x3FFE, 0x8000000000000000};
constexpr Extended kTwoTo64{0x403F, 0x8000000000000000};

struct ParseCase {
  std::string text;
  Extended expected;
};

// Mark ".". Where a result is rounded, the comment says to what.
const ParseCase kAccepted[] = {
    {"  -5 ", {0xC001, 0xA000000000000000}},
    {"+5", kFive},
    {"00012", {0x4002, 0xC000000000000000}},
    {".", kZero},
    {"  .  ", kZero},
    {"-.", kNegativeZero},
    {"-0", kNegativeZero},
    {".e5", kZero},
    {"5.", kFive},
    {".5", kHalf},
    {"1e", kOne},
    {"1e+", kOne},
    {"1e-", kOne},
    {"1E+05", {0x400F, 0xC350000000000000}},
    {"1.5E-3", {0x3FF5, 0xC49BA5E353F7CED9}},  // nearest to 0.0015
    {"1E500", {0x467B, 0xF9B2FF649B8695D7}},   // nearest to 10^500
    {"1E0500", {0x467B, 0xF9B2FF649B8695D7}},
    {"1E4932", {0x7FFE, 0xD72CB2A95C7EF6CD}},  // nearest to 10^4932
    // 10 times the table's rounded 10^32: one unit in the last place above
    // the value nearest to 10^33, as the fixed order of products gives.
    {"1E33", {0x406C, 0xC5371912364CE306}},
    {"1E-4999", kZero},
    {"0." + std::string(5200, '0') + "1", kZero},
    // The mantissa is exact up to 2^64 - 1; the next digit rounds, ties to
    // even: 2^64 + 1 goes down to 2^64, 2^64 + 3 up to 2^64 + 4.
    {"18446744073709551615", {0x403E, 0xFFFFFFFFFFFFFFFF}},
    {"18446744073709551616", kTwoTo64},
    {"18446744073709551617", kTwoTo64},
    {"18446744073709551619", {0x403F, 0x8000000000000002}},
    {"18446744073709551620", {0x403F, 0x8000000000000002}},  // 2^64 + 4, exact
    // Rounded at every digit past the twentieth; here that is also the
    // nearest value.
    {"12345678901234567890123", {0x4048, 0xA750AD939D9C5091}},
    // Here the rounding at the 21st digit lands one unit in the last place
    // above the nearest value (...4237), as the accumulation prescribes.
    {"180636083778353374068", {0x4042, 0x9CAD449253A74238}},
};

const std::string kRejected[] = {
    "",
    " ",
    "-",
    "E5",
    "\t5",
    "5\t",
    "- 5",
    "--5",
    "1 e5",
    "1,5",
    "1,000",
    "1.2.3",
    "5%",
    "1 000",
    "INF",
    "NAN",
    "0x1F",
    "$5",
    "1E4933",  // overflow in the scaling
    "1E4999",
    "-1E4999",
    "0.1E4934",
    "1E5000",  // the exponent digit after 500 stays unread
    // Overflow in the accumulation, even where the scale would bring the
    // value back into range.
    "1" + std::string(5000, '0'),
    "1." + std::string(5000, '0'),
};

TEST(ParseDecimalTest, AcceptedTexts) {
  for (const ParseCase& c : kAccepted) {
    const Extended got = ParseDecimal(c.text, '.');
    EXPECT_EQ(got, c.expected) << "'" << c.text.substr(0, 40) << "': got " << BitsText(got)
                               << ", want " << BitsText(c.expected);
  }
}

// The message quotes the whole text, blanks included, however long.
std::string MessageOf(const std::string& text, char mark) {
  try {
    const Extended got = ParseDecimal(text, mark);
    ADD_FAILURE() << "'" << text.substr(0, 40) << "' accepted as " << BitsText(got);
  } catch (const EConvertError& e) {
    return e.Message();
  }
  return {};
}

TEST(ParseDecimalTest, RejectedTextsNameTheWholeText) {
  for (const std::string& text : kRejected) {
    EXPECT_EQ(MessageOf(text, '.'), "'" + text + "' is not a valid floating point value");
  }
}

TEST(ParseDecimalTest, MessagesQuoteTheTextExactly) {
  EXPECT_EQ(MessageOf("", '.'), "'' is not a valid floating point value");
  EXPECT_EQ(MessageOf("12,5", '.'), "'12,5' is not a valid floating point value");
  EXPECT_EQ(MessageOf("  abc  ", '.'), "'  abc  ' is not a valid floating point value");
  const std::string long_text = std::string(100000, '7') + "x";
  EXPECT_EQ(MessageOf(long_text, '.'), "'" + long_text + "' is not a valid floating point value");
}

TEST(ParseDecimalTest, CommaMark) {
  const ParseCase accepted[] = {
      {"15,2", {0x4002, 0xF333333333333333}},  // nearest to 15.2
      {",5", kHalf},
      {"1,", kOne},
      {"-1,25e1", {0xC002, 0xC800000000000000}},
  };
  for (const ParseCase& c : accepted) {
    const Extended got = ParseDecimal(c.text, ',');
    EXPECT_EQ(got, c.expected) << "'" << c.text << "': got " << BitsText(got);
  }
  EXPECT_EQ(MessageOf("1.5", ','), "'1.5' is not a valid floating point value");
}

// The one-argument form reads the process-wide mark afresh at every call.
TEST(ParseDecimalTest, FollowsTheLoadedMark) {
  SetDecimalSeparatorSource([] { return std::string(","); });
  LoadDecimalMark();
  EXPECT_EQ(ParseDecimal("1,5"), ParseDecimal("1.5", '.'));
  EXPECT_THROW(ParseDecimal("1.5"), EConvertError);
  SetDecimalSeparatorSource([] { return std::string("."); });
  LoadDecimalMark();
  EXPECT_EQ(ParseDecimal("1.5"), ParseDecimal("1,5", ','));
  EXPECT_THROW(ParseDecimal("1,5"), EConvertError);
  SetDecimalSeparatorSource(nullptr);
}

// Every value the result field can show, typed back in, reads as the
// correctly rounded extended value: an exact mantissa divided once by 100.
TEST(ParseDecimalTest, HundredthsAreCorrectlyRounded) {
  if (!kHostHasX87LongDouble) {
    GTEST_SKIP() << "needs the host's long double to be the x87 80-bit format";
  }
  for (int n = 1; n <= 9999; ++n) {
    char text[16];
    std::snprintf(text, sizeof text, "%d.%02d", n / 100, n % 100);
    const Extended got = ParseDecimal(text, '.');
    const Extended want = FromHostLongDouble(std::strtold(text, nullptr));
    ASSERT_EQ(got, want) << text << ": got " << BitsText(got) << ", want " << BitsText(want);
  }
}

// Up to 19 significant digits and a scale within 27 either way, one exact
// mantissa meets one exact power of ten: a single rounding, so the result
// must match glibc's correctly rounded strtold.
TEST(ParseDecimalTest, ShortMantissasWithSmallScalesAreCorrectlyRounded) {
  if (!kHostHasX87LongDouble) {
    GTEST_SKIP() << "needs the host's long double to be the x87 80-bit format";
  }
  std::mt19937_64 random(20240601);
  for (int i = 0; i < 200000; ++i) {
    const int digits = static_cast<int>(random() % 19) + 1;
    std::string mantissa;
    for (int d = 0; d < digits; ++d) {
      mantissa += static_cast<char>('0' + random() % 10);
    }
    const int fraction = static_cast<int>(random() % static_cast<unsigned>(digits + 1));
    // The scale, exponent minus fraction digits, runs from -27 to 27.
    const int exponent = fraction - 27 + static_cast<int>(random() % 55);
    std::string text = mantissa;
    text.insert(static_cast<std::size_t>(digits - fraction), ".");
    text += "e" + std::to_string(exponent);
    const Extended got = ParseDecimal(text, '.');
    const Extended want = FromHostLongDouble(std::strtold(text.c_str(), nullptr));
    ASSERT_EQ(got, want) << text << ": got " << BitsText(got) << ", want " << BitsText(want);
  }
}

}  // namespace
}  // namespace core
