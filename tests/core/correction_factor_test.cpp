// The EDTA solution's factor K: how its text is read and its range, and the
// content calculation's step t = t * K against the exact reference.
#include "core/correction_factor.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <ostream>
#include <random>
#include <string>

#include "core/content_calculation.h"
#include "core/decimal_mark.h"
#include "core/element_table.h"
#include "core/errors.h"
#include "core/parse_decimal.h"
#include "tests/core/content_reference.h"
#include "tests/core/factor_cases.h"

namespace factor_cases {

// GoogleTest finds this through the argument's namespace, so it has to stand in factor_cases;
// without it a failing case would be printed as raw bytes.
void PrintTo(const FactorCase& c, std::ostream* out) {
  *out << c.element << "; " << c.mass << ", " << c.edta << ", " << c.vx << "; K " << c.factor;
}

}  // namespace factor_cases

namespace {

using content_reference::Expected;
using core::CorrectionFactor;

// The window as the calculation sees it, holding one press's texts.
class PressWindow : public core::ContentWindow {
 public:
  // Takes the texts in the order mass, EDTA volume, volume X, the same as the reference's
  // parameters.
  PressWindow(std::string element, std::string mass, std::string edta, std::string vx)
      : element_(std::move(element)),
        mass_(std::move(mass)),
        edta_(std::move(edta)),
        vx_(std::move(vx)) {}
  std::string ElementText() const override { return element_; }
  std::string VolumeXText() const override { return vx_; }
  std::string VolumeEdtaText() const override { return edta_; }
  std::string SampleMassText() const override { return mass_; }
  // The heading is dropped because these tests compare just the result and the close request.
  void SetHeading(const std::string&) override {}
  void SetResultText(const std::string& text) override { result = text; }
  void CloseMainWindow() override { close_requested = true; }

  // Lets a test tell an emptied result, "", from one that was not touched.
  std::string result = "previous";
  bool close_requested = false;

 private:
  std::string element_, mass_, edta_, vx_;
};

// What a press showed, in the reference's terms.
struct Shown {
  Expected::Kind kind;
  std::int64_t hundredths;
  std::string text;
};

// Uses new working values and a new window for each call, so nothing carries over from one press
// to the next, and turns the core's three ways of ending into the reference's kinds.
Shown Press(const std::string& element, const std::string& mass, const std::string& edta,
            const std::string& vx, const CorrectionFactor& factor) {
  core::WorkingValues values;
  core::LookupMolarMass(element, values);
  PressWindow window(element, mass, edta, vx);
  try {
    const core::ContentOutcome outcome = core::ComputeContent(window, values, factor);
    // Must come before the outcome is looked at: a close is told apart by the window's flag, and
    // its text is "Error" just as for a result outside the limits.
    if (window.close_requested) return {Expected::Kind::kClose, 0, window.result};
    return {outcome.kind == core::ContentOutcome::Kind::kContent ? Expected::Kind::kContent
                                                                 : Expected::Kind::kNoContent,
            outcome.hundredths, window.result};
  } catch (const core::EInvalidOp&) {
    // Just this exception has a counterpart in the reference. A conversion or overflow error
    // passes through and fails the test that caused it.
    return {Expected::Kind::kInvalid, 0, window.result};
  }
}

// Asks the core's own table, so both sides of a comparison start from the same double and a
// difference must come from the arithmetic.
double MolarMass(const std::string& element) {
  core::WorkingValues values;
  core::LookupMolarMass(element, values);
  return values.MolarMass;
}

// n / 10^places, with a digit before the point.
std::string DecimalText(std::uint64_t n, std::size_t places) {
  std::string digits = std::to_string(n);
  // Pads to at least places + 1 digits so that one stands before the point: 5 with 3 places
  // becomes "0005" and then "0.005", while 12345 gives "12.345".
  if (digits.size() <= places) digits = std::string(places + 1 - digits.size(), '0') + digits;
  const std::size_t point = digits.size() - places;
  return digits.substr(0, point) + "." + digits.substr(point);
}

// Passes no mark, so the text is read under the one last loaded; call UseMark before this when a
// test needs the comma.
CorrectionFactor Factor(const std::string& text) {
  const std::optional<CorrectionFactor> factor = CorrectionFactor::FromText(text);
  // ADD_FAILURE marks the test as failed but does not leave the function, so a default factor is
  // returned below to let the caller finish.
  if (!factor) ADD_FAILURE() << "factor " << text << " refused";
  return factor.value_or(CorrectionFactor());
}

class CorrectionFactorTest : public ::testing::Test {
 protected:
  // Restores the point before each test, since CommaMarkReadsTheFactor leaves the comma loaded.
  void SetUp() override { UseMark('.'); }
  static void UseMark(char mark) {
    core::SetDecimalSeparatorSource([mark] { return std::string(1, mark); });
    core::LoadDecimalMark();
  }
};

// 0.8 and 1.2 have no exact binary form, so the limits must carry the same 64-bit rounding as the
// texts. Limits that differed in the last bits could refuse "0.8" or "1.2" itself.
TEST_F(CorrectionFactorTest, RangeEndsAreTheirTextsRead) {
  EXPECT_EQ(CorrectionFactor::kLowest, core::ParseDecimal("0.8", '.'));
  EXPECT_EQ(CorrectionFactor::kHighest, core::ParseDecimal("1.2", '.'));
}

struct FactorText {
  const char* text;
  char mark;
  bool accepted;
};

class FactorTexts : public CorrectionFactorTest,
                    public ::testing::WithParamInterface<FactorText> {};

TEST_P(FactorTexts, AreReadLikeFieldsWithinTheirRange) {
  const FactorText& c = GetParam();
  // The mark is given explicitly here, so the comma rows work although SetUp has loaded the point.
  const std::optional<CorrectionFactor> factor = CorrectionFactor::FromText(c.text, c.mark);
  // Stops the case on a mismatch; the accepted rows then go on to check the value.
  ASSERT_EQ(factor.has_value(), c.accepted) << c.text;
  if (factor) {
    EXPECT_TRUE(factor->IsSet());
    // Kept as read, in the extended format, not as a double.
    EXPECT_EQ(factor->Value(), core::ParseDecimal(c.text, c.mark)) << c.text;
  }
}

// Both ends of the range are accepted and their close neighbours 0.79999 and 1.20001 refused. Bad
// texts, such as "abc" or "1e5000", must come back as an empty optional instead of an exception.
INSTANTIATE_TEST_SUITE_P(
    Texts, FactorTexts,
    ::testing::Values(FactorText{"0.9987", '.', true}, FactorText{"0,9987", ',', true},
                      FactorText{"0.8", '.', true}, FactorText{"1.2", '.', true},
                      FactorText{" 1.0000 ", '.', true}, FactorText{"12e-1", '.', true},
                      FactorText{"0.79999", '.', false}, FactorText{"1.20001", '.', false},
                      FactorText{"0", '.', false}, FactorText{"-1", '.', false},
                      FactorText{"0,9987", '.', false}, FactorText{"0.9987", ',', false},
                      FactorText{"", '.', false}, FactorText{"abc", '.', false},
                      FactorText{"1e5000", '.', false}, FactorText{"inf", '.', false}));

// The reference's own check: without K it gives the laboratory figures
// that only the extended arithmetic in its order gives.
TEST_F(CorrectionFactorTest, ReferenceGivesTheKnownFiguresWithoutFactor) {
  struct Case {
    const char *element, *mass, *edta, *vx;
    std::int64_t hundredths;
    bool tie;
  };
  // Two rows show why the rounding matters. Ca with 1, 3, 400 is exactly 1.5 on paper, which would
  // go to 2, but the rounded steps end below it and give 1 without a tie. Ca with 1249.9375 and 25
  // reaches 9999.5, a tie that goes to the even 10000.
  for (const Case& c :
       {Case{"Eu", "0.5", "10", "10", 1520, false}, Case{"Ba", "2", "1", "1", 342, true},
        Case{"Ho", "2", "1", "1", 412, true}, Case{"Eu", "0.4", "0.1", "20", 10, true},
        Case{"La", "2", "1", "1", 348, true}, Case{"Ca", "1", "3", "400", 1, false},
        Case{"Ca", "1", "1249.9375", "25", 10000, true}}) {
    // An empty optional leaves out the step by K altogether, which is not the same path as a
    // factor of 1.
    const Expected expected = content_reference::ExpectedPress(
        c.mass, c.edta, c.vx, MolarMass(c.element), std::nullopt, '.');
    EXPECT_EQ(expected.hundredths, c.hundredths) << c.element << " " << c.mass;
    EXPECT_EQ(expected.tie, c.tie) << c.element << " " << c.mass;
  }
}

using factor_cases::FactorCase;

class FactorPresses : public CorrectionFactorTest,
                      public ::testing::WithParamInterface<FactorCase> {};

TEST_P(FactorPresses, AgreeWithTheExactReference) {
  const FactorCase& c = GetParam();
  const Expected expected =
      content_reference::ExpectedPress(c.mass, c.edta, c.vx, MolarMass(c.element), c.factor, '.');
  // Checks the table against the reference, so a row listed as a tie really lands on half a
  // hundredth.
  EXPECT_EQ(expected.tie, c.tie);
  const Shown shown = Press(c.element, c.mass, c.edta, c.vx, Factor(c.factor));
  EXPECT_EQ(shown.kind, expected.kind);
  // The text is compared twice: here with the literal from the table, and below with the text
  // built from the reference's number, so an error in either source shows up.
  EXPECT_EQ(shown.text, c.shown);
  if (expected.kind == Expected::Kind::kContent) {
    EXPECT_EQ(shown.hundredths, expected.hundredths);
    EXPECT_EQ(shown.text, content_reference::ContentText(expected.hundredths, '.'));
  }
}

INSTANTIATE_TEST_SUITE_P(Ordinary, FactorPresses, ::testing::ValuesIn(factor_cases::kOrdinary));
INSTANTIATE_TEST_SUITE_P(TiesToEven, FactorPresses, ::testing::ValuesIn(factor_cases::kTies));
INSTANTIATE_TEST_SUITE_P(Limits, FactorPresses, ::testing::ValuesIn(factor_cases::kLimits));

// For Pb the scaled value without K is about 1.035e19; times 1.2 it is about 1.24e19, still above
// 2^63.
TEST_F(CorrectionFactorTest, BeyondTheIntegerRangeWithFactorIsInvalidOperation) {
  const Expected expected =
      content_reference::ExpectedPress("1", "1e16", "1", MolarMass("Pb"), "1.2", '.');
  EXPECT_EQ(expected.kind, Expected::Kind::kInvalid);
  const Shown shown = Press("Pb", "1", "1e16", "1", Factor("1.2"));
  EXPECT_EQ(shown.kind, Expected::Kind::kInvalid);
  // The press must have emptied the field before failing, as it started out with "previous".
  EXPECT_EQ(shown.text, "");
}

TEST_F(CorrectionFactorTest, CommaMarkReadsTheFactor) {
  UseMark(',');
  // 1520 hundredths times 0.9987 is 1518.024, which rounds to 1518. The comma is used for reading
  // the mass and the factor and for writing the result.
  const Shown shown = Press("Eu", "0,5", "10", "10", Factor("0,9987"));
  EXPECT_EQ(shown.text, "15,18%");
}

// Random presses, seeded: every one as the reference says, with a factor of
// one to five decimals anywhere in its range.
TEST_F(CorrectionFactorTest, RandomPressesAgreeWithTheExactReference) {
  std::mt19937_64 random(20240527);
  // A plain remainder instead of a standard distribution: the engine's sequence is fixed by the
  // C++ standard while a distribution's is not, so the same presses come up on each platform.
  const auto pick = [&](std::uint64_t n) { return random() % n; };
  const char* const elements[] = {"Eu", "Tb", "Ba", "Sr", "Ca", "Be", "Zn", "Cd", "Pb", "Dy"};
  const auto decimal = [&](std::uint64_t limit, std::size_t places) {
    // Adding 1 keeps the fields above 0, so none of these presses takes the closing path; masses
    // run from 0.0001 to 2.0000 and volumes from 0.001 to 50.000.
    return DecimalText(1 + pick(limit), places);
  };
  int contents = 0;
  for (int i = 0; i < 3000; ++i) {
    const std::string element = elements[pick(std::size(elements))];
    const std::string mass = decimal(20000, 4);
    const std::string edta = decimal(50000, 3);
    const std::string vx = decimal(50000, 3);
    const auto places = static_cast<std::size_t>(1 + pick(5));
    std::uint64_t scale = 1;
    for (std::size_t p = 0; p < places; ++p) scale *= 10;
    // Both ends of the range can be drawn: with one place the scale is 10, so 8 + pick(5) gives
    // 0.8 to 1.2; with two it is 80 + pick(41), giving 0.80 to 1.20.
    const std::string factor = DecimalText(8 * scale / 10 + pick(4 * scale / 10 + 1), places);
    const Expected expected =
        content_reference::ExpectedPress(mass, edta, vx, MolarMass(element), factor, '.');
    const Shown shown = Press(element, mass, edta, vx, Factor(factor));
    // ASSERT ends the test at the first difference, and the message holds the texts needed to
    // repeat that press by hand.
    ASSERT_EQ(shown.kind, expected.kind)
        << element << " " << mass << " " << edta << " " << vx << " K " << factor;
    // The hundredths are compared for shown contents alone, since the reference keeps the rounded
    // number for results outside the limits too, for example 10000.
    if (expected.kind == Expected::Kind::kContent) {
      ASSERT_EQ(shown.hundredths, expected.hundredths)
          << element << " " << mass << " " << edta << " " << vx << " K " << factor;
      ++contents;
    }
  }
  // The draw must reach contents, not only the limits.
  EXPECT_GT(contents, 1000);
}

// Multiplying by 1 is exact in the soft float, so a factor of 1 and no
// factor give the same bits even where a step by K is taken.
TEST_F(CorrectionFactorTest, MultiplyingByOneIsExact) {
  std::mt19937_64 random(7);
  const core::Extended one = core::FromInt64(1);
  for (int i = 0; i < 100000; ++i) {
    // Fills the sign, the exponent and the significand with random bits, so subnormals and both
    // signs can occur as well as ordinary numbers.
    core::Extended x{static_cast<std::uint16_t>(random()), random()};
    if (x.BiasedExponent() == 0x7FFF) continue;  // infinities and NaNs
    // Canonical encodings only: the integer bit set exactly when the
    // exponent field is not 0.
    const std::uint64_t integer_bit = std::uint64_t{1} << 63;
    // Random bits may set or miss the integer bit wrongly for the exponent, so it is forced on for
    // normal numbers and off for exponent 0.
    x.significand =
        x.BiasedExponent() != 0 ? x.significand | integer_bit : x.significand & ~integer_bit;
    // A new environment for each product, so the flags checked below come from this multiplication
    // and not from an earlier one.
    core::FpEnv env;
    const core::Extended product = core::Mul(x, one, env);
    ASSERT_EQ(product, x) << i;
    // No flag may be raised either, which rules out a result that matches but was reported as
    // rounded.
    ASSERT_EQ(env.flags, 0) << i;
  }
}

}  // namespace
