#include "history/uncertainty.h"

#include <gtest/gtest.h>

#include <string>

namespace history {
namespace {

// U to two significant digits and the result to U's place, both half to
// even, from exact values: numerator / denominator in percent.
TEST(UncertaintyTest, RoundsUToTwoDigitsAndTheResultToItsPlace) {
  struct Case {
    ExactFraction result;
    ExactFraction u;
    std::string text;
  };
  const Case cases[] = {
      {{1523u, 100u}, {21u, 100u}, "15.23 \u00B1 0.21 % (k = 2)"},
      {{152375u, 10000u}, {213325u, 1000000u}, "15.24 \u00B1 0.21 % (k = 2)"},
      // Ties of the result: to the even last digit.
      {{15225u, 1000u}, {21u, 100u}, "15.22 \u00B1 0.21 % (k = 2)"},
      {{15235u, 1000u}, {21u, 100u}, "15.24 \u00B1 0.21 % (k = 2)"},
      // Ties of U.
      {{1523u, 100u}, {125u, 1000u}, "15.23 \u00B1 0.12 % (k = 2)"},
      {{1523u, 100u}, {135u, 1000u}, "15.23 \u00B1 0.14 % (k = 2)"},
      {{152375u, 10000u}, {985u, 10000u}, "15.238 \u00B1 0.098 % (k = 2)"},
      // U rounding up to a new digit keeps two digits at the new place.
      {{152375u, 10000u}, {996u, 10000u}, "15.24 \u00B1 0.10 % (k = 2)"},
      {{152375u, 10000u}, {995u, 10000u}, "15.24 \u00B1 0.10 % (k = 2)"},
      {{1525u, 100u}, {995u, 1000u}, "15.2 \u00B1 1.0 % (k = 2)"},
      {{1523u, 100u}, {996u, 100u}, "15 \u00B1 10 % (k = 2)"},
      // Just below the new digit: 0.09949 keeps three decimals.
      {{152375u, 10000u}, {9949u, 100000u}, "15.238 \u00B1 0.099 % (k = 2)"},
      {{155u, 10u}, {125u, 10u}, "16 \u00B1 12 % (k = 2)"},
      {{1523u, 100u}, {150u, 1u}, "20 \u00B1 150 % (k = 2)"},
      {{152375u, 10000u}, {1234u, 10000000u}, "15.23750 \u00B1 0.00012 % (k = 2)"},
      // A third of a hundredth, rounded once from the exact value.
      {{4570u, 300u}, {21u, 100u}, "15.23 \u00B1 0.21 % (k = 2)"},
      {{0u, 1u}, {21u, 100u}, "0.00 \u00B1 0.21 % (k = 2)"},
  };
  for (const Case& c : cases) {
    const std::optional<StatedResult> stated = StateWithUncertainty(c.result, c.u);
    ASSERT_TRUE(stated) << c.text;
    EXPECT_EQ(StatedText(*stated, '.'), c.text);
  }
  EXPECT_EQ(StatedText(*StateWithUncertainty({1523u, 100u}, {21u, 100u}), ','),
            "15,23 \u00B1 0,21 % (k = 2)");
  EXPECT_FALSE(StateWithUncertainty({1523u, 100u}, {0u, 1u}));
}

}  // namespace
}  // namespace history
