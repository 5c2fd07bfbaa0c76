/*
 * Pins down the conversion between a content as text and Hundredths, a sign flag beside an
 * unsigned count of hundredths. ParseContentText is tried on accepted and refused texts,
 * ContentText on values and decimal marks, and HundredthsOf on signed counts. A round trip then
 * ties the three together.
 */
#include "history/content_text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <string_view>

namespace history {
namespace {

TEST(ContentTextTest, ReadsEveryFormTheCalculationShows) {
  const struct {
    std::string_view text;
    Hundredths value;
  } cases[] = {
      {"15.2", {false, 1520}},
      {"0.01", {false, 1}},
      {"99.99", {false, 9999}},
      {"5", {false, 500}},
      {"0", {false, 0}},
      {"-0", {false, 0}},  // no negative zero
      {"-2.5", {true, 250}},
      {"1E-2", {false, 1}},
      {"1.5E1", {false, 1500}},
      {"1E15", {false, 100000000000000000}},
      // The calculation's largest integer, 2^63 - 1 hundredths, as shown with 15 digits.
      {"9.22337203685478E16", {false, 9223372036854780000u}},
      {"9.99999999999999E16", {false, 9999999999999990000u}},
      {"15.20", {false, 1520}},  // trailing zeros are still whole hundredths
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ParseContentText(c.text), std::optional<Hundredths>(c.value)) << c.text;
  }
}

// A refusal is nullopt, never a nearest value. The last magnitude kept is 10^19 - 1 hundredths, so
// 1E17, which is exactly 10^19, is the first whole power of ten refused.
TEST(ContentTextTest, RefusesWhatIsNoContent) {
  const std::string_view cases[] = {
      "",        "-",     "15,2",  ".5",    "5.",  "+5",   "1e2", "1E",  "1E+2",
      "1E12345", "15.2%", " 15.2", "15.2 ", "abc", "0x10", "INF", "NAN",
      "1E-5",   // a fraction of a hundredth
      "0.001",  // likewise
      "1E17",   // 10^19 hundredths: beyond the range kept
  };
  for (std::string_view text : cases) {
    EXPECT_EQ(ParseContentText(text), std::nullopt) << text;
  }
  // Just below that is kept.
  EXPECT_EQ(ParseContentText("99999999999999999.99"),
            std::optional<Hundredths>({false, 9999999999999999999u}));
}

// Trailing zeros go, and the mark with them when nothing follows: 1520 gives 15,2 and 500 gives 5.
// A zero inside the fraction has to stay, as in 10'05 for 1005.
TEST(ContentTextTest, WritesTheCalculationsFormWithTheMarkGiven) {
  const struct {
    Hundredths value;
    char mark;
    std::string_view text;
  } cases[] = {
      {{false, 1520}, ',', "15,2"},
      {{false, 500}, '.', "5"},
      {{false, 45}, ',', "0,45"},
      {{false, 1}, '.', "0.01"},
      {{false, 9999}, '.', "99.99"},
      {{false, 1005}, '\'', "10'05"},
      {{false, 0}, '.', "0"},
      {{true, 250}, '.', "-2.5"},
      {{false, 9223372036854775807u}, '.', "92233720368547758.07"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ContentText(c.value, c.mark), c.text) << c.text;
  }
}

// Covers -10.00 to 100.00 in steps of one hundredth, so each pattern of trailing and inner zeros
// occurs with both signs.
TEST(ContentTextTest, WrittenTextReadsBackAsTheSameCount) {
  for (std::int64_t count = -1000; count <= 10000; ++count) {
    ASSERT_EQ(ParseContentText(ContentText(HundredthsOf(count), '.')), HundredthsOf(count))
        << count;
  }
}

// The magnitude is unsigned because the smallest int64 has the magnitude 2^63, one more than a
// positive int64 can hold.
TEST(ContentTextTest, CountsKeepTheirSignAndMagnitude) {
  EXPECT_EQ(HundredthsOf(1520), (Hundredths{false, 1520}));
  EXPECT_EQ(HundredthsOf(0), (Hundredths{false, 0}));
  EXPECT_EQ(HundredthsOf(-7), (Hundredths{true, 7}));
  EXPECT_EQ(HundredthsOf(std::numeric_limits<std::int64_t>::min()),
            (Hundredths{true, 9223372036854775808u}));
}

}  // namespace
}  // namespace history
