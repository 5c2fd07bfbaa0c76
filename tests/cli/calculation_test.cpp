// One calculation as its consumers receive it: the typed outcome beside the
// texts, so that nobody has to read a result text back.
#include "cli/calculation.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>

#include "core/decimal_mark.h"

namespace {

using Kind = cli::Outcome::Kind;

// `hundredths` is the shown percentage times 100, so "15.2%" goes with 1520. The cases without a
// content expect 0.
struct CalculationCase {
  cli::FieldTexts texts;
  Kind kind;
  std::string text;
  std::int64_t hundredths;
};

void PrintTo(const CalculationCase& c, std::ostream* os) {
  *os << c.texts.element << ' ' << c.texts.mass << ' ' << c.texts.edta << ' ' << c.texts.vx;
}

class Calculation : public ::testing::TestWithParam<CalculationCase> {
 protected:
  // Runs before every case and sets the point as decimal separator, so that "0.5" does not depend
  // on the settings of the machine. The source is set before the mark is loaded.
  void SetUp() override {
    core::SetDecimalSeparatorSource([] { return std::string("."); });
    core::LoadDecimalMark();
  }
};

TEST_P(Calculation, TypedOutcomeMatchesShownText) {
  const CalculationCase& c = GetParam();
  const cli::Outcome outcome = cli::Calculate(c.texts);
  // All three members are compared, since a text alone would not show whether the kind and the
  // number agree with it.
  EXPECT_EQ(outcome.kind, c.kind);
  EXPECT_EQ(outcome.text, c.text);
  EXPECT_EQ(outcome.hundredths, c.hundredths);
}

// The contents run from 1 to 9999 hundredths, with cases just beyond both ends. With mass 1 and vx
// 400, edta 3 still gives 0.01% while edta 1 gives no content. The two reported cases differ in
// cause: "abc" is rejected as text, whereas "1e16" gets the message about an invalid operation.
INSTANTIATE_TEST_SUITE_P(
    Outcomes, Calculation,
    ::testing::Values(CalculationCase{{"Eu", "0.5", "10", "10"}, Kind::kContent, "15.2%", 1520},
                      CalculationCase{{"Ca", "0.2", "5", "10"}, Kind::kContent, "5%", 500},
                      CalculationCase{{"Ca", "1", "3", "400"}, Kind::kContent, "0.01%", 1},
                      CalculationCase{{"Ca", "1", "49.995", "1"}, Kind::kContent, "99.99%", 9999},
                      // A tie at 9999.5 rounds to 100 %, which is no content.
                      CalculationCase{{"Ca", "1", "1249.9375", "25"}, Kind::kNoContent, "Error", 0},
                      CalculationCase{{"Ca", "1", "1", "400"}, Kind::kNoContent, "Error", 0},
                      CalculationCase{{"Eu", "0", "10", "10"}, Kind::kNoContent, "Error", 0},
                      CalculationCase{{"Eu", "0.5", "abc", "10"},
                                      Kind::kReported,
                                      "'abc' is not a valid floating point value.",
                                      0},
                      CalculationCase{{"Pb", "1", "1e16", "1"},
                                      Kind::kReported,
                                      "Invalid floating point operation.",
                                      0}));

}  // namespace
