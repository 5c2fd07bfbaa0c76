/*
 * Checks the per-element figures r and U that decide whether parallels agree: reading them from
 * text, explaining why a set of them is unusable, finding the one that applies to a content and
 * turning a relative one into an absolute one. Decimals and fractions stay exact throughout, so
 * boundaries and equalities can be tested without a tolerance. Limit and LimitFor build the
 * figures the tests share.
 */
#include "history/element_method.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace history {
namespace {

TEST(ElementMethodTest, ReadsFiguresExactlyWithTheMark) {
  struct Case {
    std::string text;
    char mark;
    std::optional<FixedDecimal> value;
  };
  // Trailing zeros are kept as decimals: "100.000000" becomes 100000000 with 6 places. At most six
  // decimals and a value of at most 100 are taken, so 100.000001 fails on its value and 0.0000001
  // on its length.
  const Case cases[] = {
      {"0,08", ',', FixedDecimal{false, 8u, 2}},
      {"0.08", '.', FixedDecimal{false, 8u, 2}},
      {"12", '.', FixedDecimal{false, 12u, 0}},
      {"0.000001", '.', FixedDecimal{false, 1u, 6}},
      {"100", '.', FixedDecimal{false, 100u, 0}},
      {"100.000000", '.', FixedDecimal{false, 100000000u, 6}},
      {"0", '.', FixedDecimal{false, 0u, 0}},
      {"0.08", ',', std::nullopt},
      {"0.0000001", '.', std::nullopt},
      {"100.000001", '.', std::nullopt},
      {"1000", '.', std::nullopt},
      {"", '.', std::nullopt},
      {".5", '.', std::nullopt},
      {"5.", '.', std::nullopt},
      {"-1", '.', std::nullopt},
      {"+1", '.', std::nullopt},
      {" 1", '.', std::nullopt},
      {"1 ", '.', std::nullopt},
      {"1e2", '.', std::nullopt},
      {"1.2.3", '.', std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ParseMethodDecimal(c.text, c.mark), c.value) << c.text;
  }
}

// A figure without a range holds for every content. The parse result is dereferenced unchecked, so
// callers must pass a valid number with a point.
MethodLimit Limit(const std::string& value) {
  return {false, *ParseMethodDecimal(value, '.'), std::nullopt};
}
MethodLimit LimitFor(const std::string& value, const std::string& from, const std::string& to) {
  return {false, *ParseMethodDecimal(value, '.'),
          ContentRange{*ParseMethodDecimal(from, '.'), *ParseMethodDecimal(to, '.')}};
}

TEST(ElementMethodTest, SaysWhyAMethodCannotDecide) {
  struct Case {
    std::string what;
    ElementMethod method;
    std::optional<std::string> problem;
  };
  // Gaps between ranges are allowed, as from 20 to 25 for U, and so is a shared boundary; an
  // overlap or a falling order is not. U may be left out, r may not. The messages use the mark
  // passed in, here a comma, and keep the decimals as given: "10.00" is shown as 10,00.
  const Case cases[] = {
      {"r for every content", {{Limit("0.08")}, 2, {}}, std::nullopt},
      {"r and U by ranges sharing boundaries",
       {{LimitFor("0.08", "10", "20"), LimitFor("0.12", "20", "40")},
        4,
        {LimitFor("0.2", "0", "20"), LimitFor("0.3", "25", "100")}},
       std::nullopt},
      {"no r", {{}, 2, {Limit("0.2")}}, "r is not set"},
      {"one parallel", {{Limit("0.08")}, 1, {}}, "the number of parallels must be from 2 to 4"},
      {"five parallels", {{Limit("0.08")}, 5, {}}, "the number of parallels must be from 2 to 4"},
      {"r of 0", {{Limit("0.00")}, 2, {}}, "r must be above 0"},
      {"U of 0", {{Limit("0.08")}, 2, {Limit("0")}}, "U must be above 0"},
      {"r twice", {{Limit("0.08"), Limit("0.1")}, 2, {}}, "r is given more than once"},
      {"r both ways",
       {{LimitFor("0.08", "10", "20"), Limit("0.1")}, 2, {}},
       "r is given both for every content and by range"},
      {"an empty range",
       {{LimitFor("0.08", "20", "20")}, 2, {}},
       "the range 20 to 20 % of r is empty"},
      {"overlapping ranges of U",
       {{Limit("0.08")}, 2, {LimitFor("0.2", "10.00", "20.00"), LimitFor("0.3", "15", "40")}},
       "the ranges of U overlap or are not in order: 10,00 to 20,00 % and 15 to 40 %"},
      {"ranges out of order",
       {{LimitFor("0.12", "20", "40"), LimitFor("0.08", "10", "20")}, 2, {}},
       "the ranges of r overlap or are not in order: 20 to 40 % and 10 to 20 %"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MethodProblem(c.method, ','), c.problem) << c.what;
  }
}

// Each range holds both bounds; a shared boundary belongs to the lower range.
TEST(ElementMethodTest, FindsTheFigureForAContent) {
  // The gap from 40 to 50 lets the cases check that a content between ranges gets no figure.
  const std::vector<MethodLimit> limits = {
      LimitFor("0.08", "10", "20"), LimitFor("0.12", "20", "40"), LimitFor("0.2", "50", "60")};
  struct Case {
    ExactFraction content;
    const MethodLimit* limit;
  };
  // 2000/100 is exactly 20 and takes the first range, while 20001/1000 = 20.001 already takes the
  // second. 9.99, 40.01 and 61 lie in no range and give null.
  const Case cases[] = {
      {{999u, 100u}, nullptr},       {{10u, 1u}, &limits[0]}, {{2000u, 100u}, &limits[0]},
      {{20001u, 1000u}, &limits[1]}, {{40u, 1u}, &limits[1]}, {{4001u, 100u}, nullptr},
      {{50u, 1u}, &limits[2]},       {{61u, 1u}, nullptr},
  };
  for (const Case& c : cases) {
    // Compares addresses: the result points into the vector passed in, so that vector must outlive
    // it.
    EXPECT_EQ(LimitAt(limits, c.content), c.limit) << c.content.numerator.ToDecimal();
  }
  const std::vector<MethodLimit> every = {Limit("0.08")};
  EXPECT_EQ(LimitAt(every, {9999u, 100u}), &every[0]);
}

TEST(ElementMethodTest, RelativeFiguresArePercentOfTheContent) {
  const MethodLimit relative{true, *ParseMethodDecimal("0.5", '.'), std::nullopt};
  // 0.5 % of 15.24 % is 0.0762 % exactly.
  EXPECT_EQ(Compare(AbsoluteLimit(relative, {1524u, 100u}), {762u, 10000u}),
            std::strong_ordering::equal);
  // An absolute figure ignores the content: 0.08 stays 8/100 at 15.24 %.
  EXPECT_EQ(Compare(AbsoluteLimit(Limit("0.08"), {1524u, 100u}), {8u, 100u}),
            std::strong_ordering::equal);
}

}  // namespace
}  // namespace history
