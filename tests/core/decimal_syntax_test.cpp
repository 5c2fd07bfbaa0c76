#include "core/decimal_syntax.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace core {
namespace {

struct SyntaxCase {
  std::string_view text;
  bool ok;
  bool negative;
  std::string_view integer_digits;
  std::string_view fraction_digits;
  int exponent;
};

// Accepted texts with the pieces the arithmetic will see, mark ".".
const SyntaxCase kAccepted[] = {
    {"  -5 ", true, true, "5", "", 0},
    {"+5", true, false, "5", "", 0},
    {"00012", true, false, "00012", "", 0},  // leading zeros stay digits
    {".", true, false, "", "", 0},           // the mark alone is a number
    {" . ", true, false, "", "", 0},
    {"-.", true, true, "", "", 0},
    {".e5", true, false, "", "", 5},
    {"5.", true, false, "5", "", 0},
    {".5", true, false, "", "5", 0},
    {"12.340", true, false, "12", "340", 0},  // trailing fraction zeros count
    {"1e", true, false, "1", "", 0},          // an exponent may have no digits
    {"1e+", true, false, "1", "", 0},
    {"1e-", true, false, "1", "", 0},
    {"1E+05", true, false, "1", "", 5},
    {"1.5E-3", true, false, "1", "5", -3},
    {"1E500", true, false, "1", "", 500},
    {"1E0500", true, false, "1", "", 500},  // leading zeros do not count toward 500
    {"1E000000004999", true, false, "1", "", 4999},
    {"1E-4999", true, false, "1", "", -4999},
};

// Rejected texts, mark ".", each for its own reason.
const std::string_view kRejected[] = {
    "",   // nothing
    " ",  // blanks only
    "   ",
    "-",  // a sign alone
    "+",
    "E5",  // no mantissa before the exponent
    "-E5",
    "\t5",  // only the space counts as blank
    "5\t",     "5\n",
    "\u00A05",  // nor does a non-breaking space
    "- 5",      // nothing may stand between sign and digits
    "--5",      // one sign only
    "+-5",
    "1 e5",  // no blank before the exponent letter
    "1,5",   // the other mark
    "1,000",
    "1.2.3",  // one mark only
    "5%",
    "1 000",  // no grouping by blanks
    "INF",    // no named values
    "NAN",
    "0x1F",  // no hexadecimal
    "$5",
    "1E5000",  // the exponent stops at 500, leaving the 0 unread
    "1E49999",
    "1E+-5",  // one exponent sign
    "1E5.5",
};

void ExpectSyntax(const SyntaxCase& want, const DecimalSyntax& got) {
  const std::string text = "'" + std::string(want.text) + "'";
  EXPECT_EQ(got.ok, want.ok) << text;
  EXPECT_EQ(got.negative, want.negative) << text;
  EXPECT_EQ(got.integer_digits, want.integer_digits) << text;
  EXPECT_EQ(got.fraction_digits, want.fraction_digits) << text;
  EXPECT_EQ(got.exponent, want.exponent) << text;
}

TEST(ScanDecimalTest, AcceptedTextsAndTheirPieces) {
  for (const SyntaxCase& c : kAccepted) {
    ExpectSyntax(c, ScanDecimal(c.text, '.'));
  }
}

TEST(ScanDecimalTest, RejectedTexts) {
  for (const std::string_view text : kRejected) {
    EXPECT_FALSE(ScanDecimal(text, '.').ok) << "'" << text << "'";
  }
}

// Only the given mark separates the fraction; the other one is a stray
// character.
TEST(ScanDecimalTest, CommaMark) {
  const SyntaxCase accepted[] = {
      {"15,2", true, false, "15", "2", 0},
      {",5", true, false, "", "5", 0},
      {"1,", true, false, "1", "", 0},
      {"-1,5e2", true, true, "1", "5", 2},
  };
  for (const SyntaxCase& c : accepted) {
    ExpectSyntax(c, ScanDecimal(c.text, ','));
  }
  for (const std::string_view text : {"1.5", ".5", "1.", "."}) {
    EXPECT_FALSE(ScanDecimal(text, ',').ok) << "'" << text << "'";
  }
}

// The scan reads the text once, whatever its length: a megabyte of digits is
// one integer part.
TEST(ScanDecimalTest, LongTextIsOneDigitRun) {
  const std::string text = " 1" + std::string(1 << 20, '0') + ".25e-3 ";
  const DecimalSyntax got = ScanDecimal(text, '.');
  EXPECT_TRUE(got.ok);
  EXPECT_EQ(got.integer_digits.size(), (1u << 20) + 1);
  EXPECT_EQ(got.fraction_digits, "25");
  EXPECT_EQ(got.exponent, -3);
}

}  // namespace
}  // namespace core
