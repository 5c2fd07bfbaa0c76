// The figures of r and U as typed in one field, and the method in words.
#include "history/method_text.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace history {
namespace {

// The value is units / 10^decimals: Fixed(405, 1) is 40.5. Fixed(80, 3) stands for 0,080 with its
// last zero, which Fixed(8, 2) would lose.
FixedDecimal Fixed(unsigned units, int decimals) { return {false, units, decimals}; }

// Parses each text and compares the figures one by one, then checks that writing them out and
// parsing again gives the same text.
TEST(MethodTextTest, ReadsOneFigureOrRangesWithTheMark) {
  struct Case {
    std::string text;
    char mark;
    // No value means the whole text must be refused. An empty list is a success without figures,
    // which is what a blank field gives.
    std::optional<std::vector<MethodLimit>> limits;
  };
  const ContentRange low{Fixed(10, 0), Fixed(20, 0)};
  const ContentRange high{Fixed(20, 0), Fixed(405, 1)};
  const Case cases[] = {
      {"", ',', std::vector<MethodLimit>{}},
      {"   ", ',', std::vector<MethodLimit>{}},
      {"0,08", ',', std::vector{MethodLimit{false, Fixed(8, 2), std::nullopt}}},
      {" 0,08 ", ',', std::vector{MethodLimit{false, Fixed(8, 2), std::nullopt}}},
      {"10 to 20: 0,05; 20 to 40,5: 0,080", ',',
       std::vector{MethodLimit{false, Fixed(5, 2), low}, MethodLimit{false, Fixed(80, 3), high}}},
      {"10 to 20:0.05", '.', std::vector{MethodLimit{false, Fixed(5, 2), low}}},
      {"0.08", ',', std::nullopt},
      {"0,08;", ',', std::nullopt},
      {"10-20: 0,05", ',', std::nullopt},
      {"10 to : 0,05", ',', std::nullopt},
      {"10 to 20 0,05", ',', std::nullopt},
      {"r = 0,08", ',', std::nullopt},
      {"0,08 %", ',', std::nullopt},
  };
  for (const Case& c : cases) {
    // The last argument, false here, comes back as the relative flag of each limit read.
    std::optional<std::vector<MethodLimit>> read = ParseMethodLimits(c.text, c.mark, false);
    // These are ASSERTs because the lines below dereference the result and index both lists in
    // step; a mismatch has to end the test first.
    ASSERT_EQ(read.has_value(), c.limits.has_value()) << c.text;
    if (!read) continue;
    ASSERT_EQ(read->size(), c.limits->size()) << c.text;
    for (std::size_t i = 0; i < read->size(); ++i) {
      EXPECT_EQ((*read)[i].value, (*c.limits)[i].value) << c.text;
      EXPECT_FALSE((*read)[i].relative) << c.text;
      ASSERT_EQ((*read)[i].range.has_value(), (*c.limits)[i].range.has_value()) << c.text;
      if ((*read)[i].range) {
        EXPECT_EQ((*read)[i].range->from, (*c.limits)[i].range->from) << c.text;
        EXPECT_EQ((*read)[i].range->to, (*c.limits)[i].range->to) << c.text;
      }
    }
    // Written back, the figures read the same: the dialog shows what it keeps.
    EXPECT_EQ(MethodLimitsText(*read, c.mark),
              MethodLimitsText(*ParseMethodLimits(MethodLimitsText(*read, c.mark), c.mark, false),
                               c.mark))
        << c.text;
  }
  // The last zero of 0,080 must survive the round trip, and a relative figure is written just as
  // an absolute one: the text alone does not tell the two kinds apart.
  EXPECT_EQ(
      MethodLimitsText(*ParseMethodLimits("10 to 20: 0,05; 20 to 40,5: 0,080", ',', true), ','),
      "10 to 20: 0,05; 20 to 40,5: 0,080");
  EXPECT_TRUE(ParseMethodLimits("1,4", ',', true)->front().relative);
}

// An absolute figure ends in "%", a relative one in "% of the content", repeated for each range.
// The first summary shows 2 parallels although none were set, so 2 is the default. Clearing U
// drops its part altogether, and figures read with "." can be printed with ",".
TEST(MethodTextTest, SummaryTellsKindsRangesAndParallelsApart) {
  ElementMethod method;
  method.repeatability = *ParseMethodLimits("0.08", '.', false);
  method.uncertainty = *ParseMethodLimits("1.4", '.', true);
  EXPECT_EQ(MethodSummary(method, '.'), "r = 0.08 %; U = 1.4 % of the content; 2 parallels");
  method.uncertainty.clear();
  method.parallels = 4;
  method.repeatability = *ParseMethodLimits("10 to 20: 0.05; 20 to 40: 0.08", '.', true);
  EXPECT_EQ(MethodSummary(method, ','),
            "r = 10 to 20: 0,05 % of the content; 20 to 40: 0,08 % of the content; 4 parallels");
}

}  // namespace
}  // namespace history
