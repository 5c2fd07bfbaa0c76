/*
 * Checks control chart limits computed from a series of contents, the sorting of a content into a
 * zone, and the summary line built from both. Contents are whole hundredths while the limits carry
 * three decimals, so 1020 and 10200 both mean 10.20. ControlLimitsOf yields an empty result when
 * it has no limits to give, which is why the tests assert it before using the figures.
 */
#include "history/control_limits.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace history {
namespace {

// Builds non-negative contents only; a test that needs a negative one writes the Hundredths out
// itself.
std::vector<Hundredths> Contents(std::initializer_list<std::uint64_t> hundredths) {
  std::vector<Hundredths> contents;
  for (std::uint64_t x : hundredths) contents.push_back({false, x});
  return contents;
}

std::string Text(const FixedDecimal& value) { return FormatFixed(value, '.'); }

// Mean 10.000 and s 0.082 (0.0816... rounded): the limits follow from the
// rounded figures, 10 ± 0.164 and 10 ± 0.246.
TEST(ControlLimitsTest, LimitsAreTheShownMeanPlusTwoAndThreeShownS) {
  // The squared deviations 0, 0.01, 0.01 and 0 add up to 0.02. Divided by n - 1 = 3 that is
  // 0.00667, whose root 0.0816 is shown as 0.082; dividing by n would give 0.071.
  const auto limits = ControlLimitsOf(Contents({1000, 1010, 990, 1000}));
  ASSERT_TRUE(limits);
  EXPECT_EQ(limits->n, 4u);
  EXPECT_EQ(Text(limits->mean), "10.000");
  EXPECT_EQ(Text(limits->standard_deviation), "0.082");
  EXPECT_EQ(Text(limits->warning_low), "9.836");
  EXPECT_EQ(Text(limits->warning_high), "10.164");
  EXPECT_EQ(Text(limits->action_low), "9.754");
  EXPECT_EQ(Text(limits->action_high), "10.246");
}

// Near zero the lower limits go below it: mean 0.500, s 0.707.
TEST(ControlLimitsTest, LowerLimitsMayBeNegative) {
  const auto limits = ControlLimitsOf(Contents({0, 100}));
  ASSERT_TRUE(limits);
  EXPECT_EQ(Text(limits->warning_low), "-0.914");
  EXPECT_EQ(Text(limits->action_low), "-1.621");
  EXPECT_EQ(Text(limits->action_high), "2.621");
  // A content of 0 is within because the warning limit, 0.500 - 1.414 = -0.914, is not cut off at
  // zero.
  EXPECT_EQ(ZoneOf(*limits, {false, 0}), ControlZone::kWithin);
}

// One content outside the bounds refuses the whole series instead of being left out: 10000 is
// 100.00 % and {true, 5} is -0.05 %.
TEST(ControlLimitsTest, NoLimitsForFewerThanTwoOrContentsBeyondTheBounds) {
  EXPECT_FALSE(ControlLimitsOf({}));
  EXPECT_FALSE(ControlLimitsOf(Contents({1520})));
  EXPECT_FALSE(ControlLimitsOf(Contents({1520, 10000})));
  EXPECT_FALSE(ControlLimitsOf(std::vector<Hundredths>{{false, 1520}, {true, 5}}));
}

// Limits that fall on whole hundredths: a content on a limit is within it,
// one hundredth further is beyond.
TEST(ControlLimitsTest, ZoneComparesExactlyAndALimitItselfIsWithin) {
  // Written by hand as 10.000 with s 0.100, so the limits are 9.8 and 10.2, then 9.7 and 10.3, and
  // the zones do not depend on ControlLimitsOf.
  const ControlLimits limits{5,
                             {false, 10000, 3},
                             {false, 100, 3},
                             {false, 9800, 3},
                             {false, 10200, 3},
                             {false, 9700, 3},
                             {false, 10300, 3}};
  const struct {
    std::uint64_t hundredths;
    ControlZone zone;
  } cases[] = {
      {1000, ControlZone::kWithin},       {1020, ControlZone::kWithin},
      {980, ControlZone::kWithin},        {1021, ControlZone::kBeyondWarning},
      {979, ControlZone::kBeyondWarning}, {1030, ControlZone::kBeyondWarning},
      {970, ControlZone::kBeyondWarning}, {1031, ControlZone::kBeyondAction},
      {969, ControlZone::kBeyondAction},  {9999, ControlZone::kBeyondAction},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ZoneOf(limits, {false, c.hundredths}), c.zone) << c.hundredths;
  }
}

TEST(ControlLimitsTest, SummaryGivesTheFiguresAndCountsBeyondTheLimits) {
  // Mean 10.091, s 0.302: the one 11.00 lies beyond both limits and counts
  // in both figures.
  const std::vector<Hundredths> contents =
      Contents({1000, 1000, 1000, 1000, 1000, 1000, 1000, 1000, 1000, 1000, 1100});
  const auto limits = ControlLimitsOf(contents);
  ASSERT_TRUE(limits);
  EXPECT_EQ(ControlChartSummary("Eu", *limits, contents, ','),
            "Eu: n = 11, mean = 10,091 %, warning limits 9,487 % to 10,695 %, action limits "
            "9,185 % to 10,997 %; 1 beyond the warning limits, 1 beyond the action limits");
}

}  // namespace
}  // namespace history
