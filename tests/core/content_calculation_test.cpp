/*
 * Drives one calculation press through a scripted window and checks the text shown, the returned
 * outcome, the close request and the working values left behind. Most tests go through the
 * fixture's Press, which sets the element, looks up its molar mass, fills the three fields and
 * calls ComputeContent. The window logs its reads and writes, so several tests also pin their
 * order. The working values live as long as the fixture, which lets a test press twice and see
 * what carries over. The decimal mark is set through core functions outside the fixture and must
 * be loaded before a field is read.
 */
#include "core/content_calculation.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/decimal_mark.h"
#include "core/element_table.h"
#include "core/errors.h"

namespace {

using core::WorkingValues;

// A window that records what the calculation reads and writes, in order.
class RecordingWindow : public core::ContentWindow {
 public:
  std::string element, mass = "0", edta = "0", vx = "0";
  std::string heading = "Your sample has", result;
  bool close_requested = false;
  // Mutable because the text getters are const in the interface yet must still append their names
  // here.
  mutable std::vector<std::string> log;

  std::string ElementText() const override { return Read("element", element); }
  std::string VolumeXText() const override { return Read("Edit3", vx); }
  std::string VolumeEdtaText() const override { return Read("Edit2", edta); }
  std::string SampleMassText() const override { return Read("Edit1", mass); }
  void SetHeading(const std::string& caption) override {
    log.push_back("heading");
    heading = caption;
  }
  void SetResultText(const std::string& text) override {
    log.push_back("result");
    result = text;
  }
  void CloseMainWindow() override {
    log.push_back("close");
    close_requested = true;
  }

 private:
  // Logs before returning, so a field whose text later fails to convert still appears in the log
  // as read.
  std::string Read(const char* name, const std::string& text) const {
    log.emplace_back(name);
    return text;
  }
};

class ContentCalculation : public ::testing::Test {
 protected:
  // Runs before each test, so the comma installed by CommaMarkReadsFields cannot leak into a later
  // one. The source must be set before LoadDecimalMark, which picks the mark up from it.
  void SetUp() override {
    core::SetDecimalSeparatorSource([] { return std::string("."); });
    core::LoadDecimalMark();
  }

  // One press from the window's state: element chosen, texts typed.
  void Press(const std::string& element, const std::string& mass, const std::string& edta,
             const std::string& vx) {
    window.element = element;
    // Done on each press, as choosing an element would; tests that call ComputeContent directly
    // skip this and use whatever molar mass the values already hold.
    core::LookupMolarMass(element, values);
    window.mass = mass;
    window.edta = edta;
    window.vx = vx;
    // When ComputeContent throws, this assignment does not happen and outcome keeps its earlier
    // value.
    outcome = core::ComputeContent(window, values);
  }

  // MolarMass is left out on purpose: it belongs to the chosen element and must outlive a press,
  // as MolarMassSurvivesPresses checks.
  void ExpectCleared() const {
    EXPECT_EQ(values.VolumeX, 0);
    EXPECT_EQ(values.VolumeEdta, 0);
    EXPECT_EQ(values.SampleMass, 0);
    EXPECT_EQ(values.ContentPercent, 0);
  }

  RecordingWindow window;
  WorkingValues values;
  core::ContentOutcome outcome;
};

// The texts are in the order mass, EDTA volume, volume X, while the calculation reads them in the
// reverse order.
struct PressCase {
  const char* element;
  const char* mass;
  const char* edta;
  const char* vx;
  const char* shown;
  std::int64_t hundredths;  // the typed content; 0 where none is shown
};

class ShownResult : public ContentCalculation, public ::testing::WithParamInterface<PressCase> {};

TEST_P(ShownResult, MatchesLaboratoryFigures) {
  const PressCase& c = GetParam();
  // A seed text that no case expects, so a press that never wrote the result would fail the
  // comparison below.
  window.result = "previous";
  Press(c.element, c.mass, c.edta, c.vx);
  EXPECT_EQ(window.result, c.shown)
      << c.element << "; " << c.mass << ", " << c.edta << ", " << c.vx;
  EXPECT_EQ(window.heading, std::string("Your sample has ") + c.element);
  // A table entry of 0 hundredths stands for the "Error" rows, so the expected kind follows from
  // the number and needs no column of its own.
  const core::ContentOutcome expected{c.hundredths == 0 ? core::ContentOutcome::Kind::kNoContent
                                                        : core::ContentOutcome::Kind::kContent,
                                      c.hundredths};
  EXPECT_EQ(outcome, expected);
  // An "Error" from the limits must leave the window open; this separates it from the "Error" that
  // comes with a close.
  EXPECT_FALSE(window.close_requested);
  ExpectCleared();
}

// First row traced: 10 / 10 / 0.5 = 2, times 7.6 is 15.2, divided by 152 and multiplied by Eu's
// molar mass of 152 is 15.2, times 100 is 1520 hundredths, shown as "15.2%".
INSTANTIATE_TEST_SUITE_P(
    Ordinary, ShownResult,
    ::testing::Values(PressCase{"Eu", "0.5", "10", "10", "15.2%", 1520},
                      PressCase{"Eu", "1", "10", "10", "7.6%", 760},
                      PressCase{"Sr", "0.25", "12.5", "20", "10.95%", 1095},
                      PressCase{"Zn", "0.1", "3", "25", "3.92%", 392},
                      PressCase{"Ca", "0.2", "5", "10", "5%", 500},  // no decimal part shown
                      PressCase{"Be", "1", "1", "1", "0.45%", 45},
                      PressCase{"Cd", "0.5", "10", "10", "11.24%", 1124},  // typed, not offered
                      // Two negative fields make a positive product.
                      PressCase{"Eu", "0.5", "-10", "-10", "15.2%", 1520}));

// Scaled values that land exactly on half a hundredth go to the even one.
INSTANTIATE_TEST_SUITE_P(TiesToEven, ShownResult,
                         ::testing::Values(PressCase{"Ba", "2", "1", "1", "3.42%", 342},
                                           PressCase{"La", "2", "1", "1", "3.48%", 348},
                                           PressCase{"Lu", "2", "1", "1", "4.38%", 438},
                                           PressCase{"Pb", "2", "1", "1", "5.18%", 518},
                                           PressCase{"Tb", "2", "1", "1", "3.98%", 398},
                                           PressCase{"Ho", "2", "1", "1", "4.12%", 412},
                                           PressCase{"Be", "2", "1", "1", "0.22%", 22}));

// Only the extended arithmetic in its fixed order, with 7.6 held to 64
// bits, gives these; plain doubles or exact arithmetic differ.
INSTANTIATE_TEST_SUITE_P(ExtendedOrder, ShownResult,
                         ::testing::Values(PressCase{"Eu", "0.4", "0.1", "20", "0.1%", 10},
                                           PressCase{"Eu", "0.4", "1.1", "4", "5.23%", 523},
                                           PressCase{"Tb", "0.1", "0.5", "2", "19.87%", 1987},
                                           PressCase{"Ca", "1", "3", "400", "0.01%", 1},
                                           // Guard product about 1.5e-396: positive only
                                           // in extended range.
                                           PressCase{"Eu", "100", "1e-200", "1e-200", "0.08%", 8}));

// Results at or above 100 % and results that round to 0 both show "Error"
// and keep the window open.
INSTANTIATE_TEST_SUITE_P(Limits, ShownResult,
                         ::testing::Values(PressCase{"Ca", "1", "1249.8125", "25", "99.98%", 9998},
                                           PressCase{"Ca", "1", "49.995", "1", "99.99%", 9999},
                                           PressCase{"Ca", "1", "50", "1", "Error", 0},
                                           PressCase{"Ca", "1", "1249.9375", "25", "Error", 0},
                                           PressCase{"Eu", "0.5", "10", "1", "Error", 0},
                                           PressCase{"Be", "1000", "0.01", "10", "Error", 0},
                                           PressCase{"Ca", "1", "1", "400", "Error", 0}));

// A mass of 0 makes the product of the four values 0 and a mass of -1 makes it negative; both must
// take the closing path.
TEST_F(ContentCalculation, NonPositiveProductShowsErrorClearsAndRequestsClose) {
  for (const char* mass : {"0", "-1"}) {
    // A fresh window per pass, otherwise the log and the close flag of the first mass would still
    // be there for the second.
    window = RecordingWindow{};
    Press("Eu", mass, "10", "10");
    EXPECT_TRUE(window.close_requested) << mass;
    EXPECT_EQ(window.result, "Error") << mass;
    // A closing press returns the same value as a default-constructed outcome, so callers must
    // look at the window to know that a close was asked for.
    EXPECT_EQ(outcome, core::ContentOutcome{}) << mass;
    ExpectCleared();
    // The close is requested before the result is shown; the press still
    // runs to its end.
    EXPECT_EQ(window.log, (std::vector<std::string>{"element", "heading", "Edit3", "Edit2", "Edit1",
                                                    "close", "result"}));
  }
}

// Calls ComputeContent without a lookup, so the molar mass is still the one WorkingValues starts
// with. The three fields are valid, which leaves that mass as the cause of the close.
TEST_F(ContentCalculation, ElementNeverChosenClosesWindow) {
  window.mass = "0.5";
  window.edta = "10";
  window.vx = "10";
  core::ComputeContent(window, values);
  EXPECT_TRUE(window.close_requested);
  EXPECT_EQ(window.result, "Error");
  // The trailing space shows that the heading was rewritten with an empty element; the window's
  // initial caption has none.
  EXPECT_EQ(window.heading, "Your sample has ");
}

// If the lookup of "Sc" left Eu's 152 in place, the second press would show 15.2% again under the
// new heading.
TEST_F(ContentCalculation, UnknownElementAfterKnownOneDoesNotComputeWithStaleMass) {
  Press("Eu", "0.5", "10", "10");
  ASSERT_EQ(window.result, "15.2%");
  Press("Sc", "0.5", "10", "10");
  EXPECT_EQ(window.heading, "Your sample has Sc");
  EXPECT_TRUE(window.close_requested);
  EXPECT_EQ(window.result, "Error");
}

TEST_F(ContentCalculation, MolarMassSurvivesPresses) {
  Press("Eu", "0.5", "10", "10");
  window.mass = "1";
  // No lookup here: the second press relies on the 152 kept from the first, and 10 / 10 / 1 * 7.6
  // gives 7.6%.
  core::ComputeContent(window, values);
  EXPECT_EQ(window.result, "7.6%");
  EXPECT_EQ(values.MolarMass, 152);
}

TEST_F(ContentCalculation, ConversionErrorStopsAfterHeadingKeepingEarlierFieldsAndEmptiesResult) {
  window.result = "15.2%";
  try {
    Press("Eu", "0.5", "abc", "10");
    FAIL() << "no error raised";
  } catch (const core::EConvertError& e) {
    EXPECT_EQ(e.Message(), "'abc' is not a valid floating point value");
  }
  EXPECT_EQ(window.heading, "Your sample has Eu");
  // The previous content must not stand under the new heading.
  EXPECT_EQ(window.result, "");
  // The fields are stored one by one as they are read, so a failure halfway leaves the earlier
  // ones set.
  EXPECT_EQ(values.VolumeX, 10);  // read before the bad field, and kept
  // "Edit1" is missing because the mass is not read after the EDTA text fails; the final "result"
  // entry is the emptying of the old content.
  EXPECT_EQ(window.log,
            (std::vector<std::string>{"element", "heading", "Edit3", "Edit2", "result"}));

  // Correcting the one bad text is enough: the next press reads all fields again, so the leftover
  // VolumeX does no harm.
  window.edta = "10";
  EXPECT_EQ(core::ComputeContent(window, values),
            (core::ContentOutcome{core::ContentOutcome::Kind::kContent, 1520}));
  EXPECT_EQ(window.result, "15.2%");
}

// All three texts are bad, and the message names 'x' because volume X is read first.
TEST_F(ContentCalculation, FirstBadFieldInReadingOrderIsNamed) {
  try {
    Press("Eu", "m", "e", "x");
    FAIL() << "no error raised";
  } catch (const core::EConvertError& e) {
    EXPECT_EQ(e.Message(), "'x' is not a valid floating point value");
  }
}

// 1e400 fits the extended format, so reading it succeeds; it is the narrowing to double, which
// ends near 1.8e308, that raises the overflow.
TEST_F(ContentCalculation, ValueBeyondDoubleRangeOverflowsOnStore) {
  // A marker value, to show that the failed store leaves the old number alone.
  values.VolumeX = 3;
  window.result = "15.2%";
  try {
    Press("Eu", "1", "10", "1e400");
    FAIL() << "no error raised";
  } catch (const core::EOverflow& e) {
    EXPECT_EQ(e.Message(), "Floating point overflow");
  }
  EXPECT_EQ(values.VolumeX, 3);  // not stored
  EXPECT_EQ(window.result, "");
  EXPECT_EQ(window.log, (std::vector<std::string>{"element", "heading", "Edit3", "result"}));
}

// Here the text is already beyond the extended range, which ends near 1.2e4932, so the error comes
// from reading and not from the store.
TEST_F(ContentCalculation, ExponentOfFiveThousandIsAConversionError) {
  EXPECT_THROW(Press("Eu", "1", "10", "1e5000"), core::EConvertError);
}

// With Pb's molar mass of 207 the scaled value is 1e16 * 7.6 / 152 * 207 * 100, about 1.035e19,
// above the 2^63 (about 9.22e18) that a signed 64-bit integer can hold.
TEST_F(ContentCalculation, ScaledValueBeyondInt64IsInvalidOperation) {
  window.result = "10.95%";
  try {
    Press("Pb", "1", "1e16", "1");
    FAIL() << "no error raised";
  } catch (const core::EInvalidOp& e) {
    EXPECT_EQ(e.Message(), "Invalid floating point operation");
  }
  EXPECT_EQ(window.result, "");
  EXPECT_EQ(values.ContentPercent, 0);
  EXPECT_EQ(values.VolumeEdta, 1e16);  // stored before the fault

  // The next press starts from a clean state.
  Press("Eu", "0.5", "10", "10");
  // The VolumeEdta of 1e16 left by the failed press must not influence this one.
  EXPECT_EQ(window.result, "15.2%");
}

// Both rejections, a text that is no number and one too large for a double, must leave the last
// good mass of 0.25 in place.
TEST_F(ContentCalculation, MassFieldExitStoresOrRejects) {
  core::StoreSampleMass("0.25", values);
  EXPECT_EQ(values.SampleMass, 0.25);
  EXPECT_THROW(core::StoreSampleMass("abc", values), core::EConvertError);
  EXPECT_THROW(core::StoreSampleMass("1e400", values), core::EOverflow);
  EXPECT_EQ(values.SampleMass, 0.25);
}

TEST_F(ContentCalculation, CommaMarkReadsFields) {
  core::SetDecimalSeparatorSource([] { return std::string(","); });
  core::LoadDecimalMark();
  Press("Sr", "0,25", "12,5", "20");
  EXPECT_EQ(window.result, "10,95%");
  // With the comma loaded the point is no longer a mark, so the mass "0.25" is refused after the
  // two volumes were read.
  EXPECT_THROW(Press("Sr", "0.25", "12,5", "20"), core::EConvertError);
}

}  // namespace
