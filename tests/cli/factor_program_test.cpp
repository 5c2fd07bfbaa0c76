// titration-calc with the EDTA solution's factor K: the option and the batch
// line's fifth field, each result against the exact reference; the factor's
// range as a usage error; and a factor of 1 that changes no result.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "core/element_table.h"
#include "core/working_values.h"
#include "program_runner.h"
#include "tests/core/content_reference.h"
#include "tests/core/factor_cases.h"

namespace cli_test {
namespace {

using content_reference::Expected;
using factor_cases::FactorCase;

// Takes the molar mass from the program's own element table, so the reference checks the
// arithmetic done with it and not the table's values.
double MolarMass(const std::string& element) {
  core::WorkingValues values;
  core::LookupMolarMass(element, values);
  return values.MolarMass;
}

// The result text the reference expects for a batch line or one run.
std::string ExpectedText(const std::string& element, const std::string& mass,
                         const std::string& edta, const std::string& vx,
                         const std::optional<std::string>& factor, char mark) {
  // The reference gets the field texts, not numbers, so reading them with the chosen mark is part
  // of what it predicts.
  const Expected expected =
      content_reference::ExpectedPress(mass, edta, vx, MolarMass(element), factor, mark);
  // Two kinds leave through break and share the text Error, because the program shows no
  // difference between them. There is no default, so a compiler can warn when a kind is added.
  switch (expected.kind) {
    case Expected::Kind::kContent:
      return content_reference::ContentText(expected.hundredths, mark);
    case Expected::Kind::kInvalid:
      return "Invalid floating point operation.";
    case Expected::Kind::kNoContent:
    case Expected::Kind::kClose:
      break;
  }
  return "Error";
}

// Joins the three case tables in a fixed order, so the option test and the batch test run the same
// cases.
std::vector<FactorCase> AllCases() {
  std::vector<FactorCase> cases;
  // The arrays are copied into vectors because the elements of a braced list must share one type,
  // and arrays of different lengths do not.
  for (const auto& table :
       {std::vector<FactorCase>(std::begin(factor_cases::kOrdinary),
                                std::end(factor_cases::kOrdinary)),
        std::vector<FactorCase>(std::begin(factor_cases::kTies), std::end(factor_cases::kTies)),
        std::vector<FactorCase>(std::begin(factor_cases::kLimits),
                                std::end(factor_cases::kLimits))}) {
    cases.insert(cases.end(), table.begin(), table.end());
  }
  return cases;
}

TEST(FactorProgram, TheOptionMultipliesByK) {
  // Without K these fields give 15.2%; 15.20 × 0.9987 = 15.180, shown as 15.18%.
  const ProgramResult result = RunTitrationCalc({"--factor", "0.9987", "Eu", "0.5", "10", "10"});
  EXPECT_EQ(result.exit_status, 0);
  EXPECT_EQ(result.out, "15.18%\n");
  EXPECT_EQ(result.err, "");
}

TEST(FactorProgram, EveryCaseThroughTheOptionAsTheReferenceSays) {
  for (const FactorCase& c : AllCases()) {
    const ProgramResult result =
        RunTitrationCalc({"--factor", c.factor, c.element, c.mass, c.edta, c.vx});
    const std::string expected = ExpectedText(c.element, c.mass, c.edta, c.vx, c.factor, '.');
    // The reference is first held against the text written in the table. If those two disagree the
    // test stops here, before the program's output is judged by a doubtful expectation.
    ASSERT_EQ(expected, c.shown) << c.element << " " << c.mass << " K " << c.factor;
    EXPECT_EQ(result.out, expected + "\n") << c.element << " " << c.mass << " K " << c.factor;
    // Only 0 and 1 are foreseen. A case that ends in an error report would exit with 2 and leave
    // standard output empty, so it does not belong in these tables.
    EXPECT_EQ(result.exit_status, std::string(c.shown) == "Error" ? 1 : 0);
  }
}

TEST(FactorProgram, FactorWithTheCommaAndAnErrorReport) {
  // One mark governs the factor, the fields and the printed result alike.
  const ProgramResult comma =
      RunTitrationCalc({"--decimal-mark", ",", "--factor", "0,9987", "Eu", "0,5", "10", "10"});
  EXPECT_EQ(comma.exit_status, 0);
  EXPECT_EQ(comma.out, "15,18%\n");
  // K = 1.2 takes Pb's 1e16 beyond the integer range, as without K.
  const ProgramResult invalid = RunTitrationCalc({"--factor", "1.2", "Pb", "1", "1e16", "1"});
  EXPECT_EQ(invalid.exit_status, 2);
  EXPECT_EQ(invalid.err, "Invalid floating point operation.\n");
}

// The complaint is the text between the program's name and the blank line before the usage.
struct RefusedFactor {
  std::vector<std::string> args;
  std::string complaint;
};

TEST(FactorProgram, AFactorOutsideItsRangeIsWrongUsage) {
  // The range includes neither 0.79 nor 1.5. A factor written with the other decimal mark is
  // refused as no number at all, and the limits in the message follow the chosen mark: 0,8 to 1,2.
  // With --batch the option is refused even though 0.9987 itself is in range.
  const RefusedFactor cases[] = {
      {{"--factor", "1.5", "Eu", "0.5", "10", "10"},
       "--factor: the factor K must be a number from 0.8 to 1.2, not '1.5'"},
      {{"--factor", "0.79", "Eu", "0.5", "10", "10"},
       "--factor: the factor K must be a number from 0.8 to 1.2, not '0.79'"},
      {{"--factor", "abc", "Eu", "0.5", "10", "10"},
       "--factor: the factor K must be a number from 0.8 to 1.2, not 'abc'"},
      {{"--factor", "0,9987", "Eu", "0.5", "10", "10"},
       "--factor: the factor K must be a number from 0.8 to 1.2, not '0,9987'"},
      {{"--decimal-mark", ",", "--factor", "0.9987", "Eu", "0,5", "10", "10"},
       "--factor: the factor K must be a number from 0,8 to 1,2, not '0.9987'"},
      {{"--factor"}, "--factor needs the factor K"},
      {{"--batch", "--factor", "0.9987"},
       "--factor is for one calculation; a batch line takes K as its fifth field"},
  };
  for (const RefusedFactor& c : cases) {
    const ProgramResult result = RunTitrationCalc(c.args);
    EXPECT_EQ(result.exit_status, 64) << c.complaint;
    EXPECT_EQ(result.out, "");
    // Only the start of the usage is compared, so its wording can change without touching this
    // test.
    EXPECT_TRUE(result.err.starts_with("titration-calc: " + c.complaint + "\n\nUsage: "))
        << result.err;
  }
}

TEST(FactorProgram, EveryCaseAsABatchLineAsTheReferenceSays) {
  std::string input;
  std::string expected;
  for (const FactorCase& c : AllCases()) {
    // The fields are joined with tabs, as the program writes them, so the same string serves as
    // the input line and as the start of the expected output line.
    const std::string fields =
        std::string(c.element) + "\t" + c.mass + "\t" + c.edta + "\t" + c.vx + "\t" + c.factor;
    input += fields + "\n";
    expected += fields + "\t" + ExpectedText(c.element, c.mass, c.edta, c.vx, c.factor, '.') + "\n";
  }
  const ProgramResult result = RunTitrationCalc({"--batch"}, input);
  EXPECT_EQ(result.out, expected);
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(result.exit_status, 1);  // some lines show Error
}

TEST(FactorProgram, RefusedFactorsInABatchAreNamedAndTheOtherLinesRun) {
  const ProgramResult result =
      RunTitrationCalc({"--batch", "--decimal-mark", ","},
                       "Eu;0,5;10;10;0,9987\nEu;0,5;10;10;1,3\nEu;0,5;10;10;\nEu;0,5;10;10\n");
  EXPECT_EQ(result.out, "Eu\t0,5\t10\t10\t0,9987\t15,18%\nEu\t0,5\t10\t10\t15,2%\n");
  EXPECT_EQ(result.err,
            "line 2: the factor K must be a number from 0,8 to 1,2, not '1,3'\n"
            "line 3: the factor K must be a number from 0,8 to 1,2, not ''\n");
  EXPECT_EQ(result.exit_status, 1);
}

// Seeded random lines, with a fifth field of one to five decimals across
// the range, each as the reference says; the same lines with K = 1 give the
// results of the lines without a factor.
TEST(FactorProgram, RandomBatchLinesAgreeWithTheReferenceAndOneChangesNothing) {
  // A fixed seed, the standard's exact generator and a plain remainder give the same lines on
  // every platform; the library distributions may differ between implementations. Each statement
  // below draws at most once, which keeps the order of draws fixed.
  std::mt19937_64 random(20240528);
  // Gives 0 to n - 1; n must not be zero.
  const auto pick = [&](std::uint64_t n) { return random() % n; };
  const auto decimal = [&](std::uint64_t n, std::size_t places) {
    std::string digits = std::to_string(n);
    // Pads so that at least one digit stands before the point: n = 5 with 4 places becomes 00005
    // and then 0.0005.
    if (digits.size() <= places) digits = std::string(places + 1 - digits.size(), '0') + digits;
    const std::size_t point = digits.size() - places;
    return digits.substr(0, point) + "." + digits.substr(point);
  };
  const char* const elements[] = {"Eu", "Tb", "Ba", "Sr", "Ca", "Be", "Zn", "Cd", "Pb", "Dy"};
  std::string with_factor, expected, plain, with_one;
  for (int i = 0; i < 2000; ++i) {
    const std::string element = elements[pick(std::size(elements))];
    // Adding 1 keeps the value above zero: masses run from 0.0001 to 2.0000, both volumes from
    // 0.001 to 50.000.
    const std::string mass = decimal(1 + pick(20000), 4);
    const std::string edta = decimal(1 + pick(50000), 3);
    const std::string vx = decimal(1 + pick(50000), 3);
    const auto places = static_cast<std::size_t>(1 + pick(5));
    std::uint64_t scale = 1;
    for (std::size_t p = 0; p < places; ++p) scale *= 10;
    // Works in whole units of the last decimal, so both limits are hit exactly. One place gives 8
    // + pick(5), that is 0.8 to 1.2; five places give 80000 + pick(40001), that is 0.80000 to
    // 1.20000.
    const std::string factor = decimal(8 * scale / 10 + pick(4 * scale / 10 + 1), places);
    const std::string fields = element + ";" + mass + ";" + edta + ";" + vx;
    with_factor += fields + ";" + factor + "\n";
    // The input is separated by semicolons but the output by tabs, so the expected line is built
    // anew from the fields.
    expected += element + "\t" + mass + "\t" + edta + "\t" + vx + "\t" + factor + "\t" +
                ExpectedText(element, mass, edta, vx, factor, '.') + "\n";
    plain += fields + "\n";
    with_one += fields + ";1\n";
  }
  EXPECT_EQ(RunTitrationCalc({"--batch"}, with_factor).out, expected);

  const ProgramResult without = RunTitrationCalc({"--batch"}, plain);
  const ProgramResult one = RunTitrationCalc({"--batch"}, with_one);
  std::istringstream without_lines(without.out), one_lines(one.out);
  std::string a, b;
  int lines = 0;
  // The loop ends with the shorter output, so lost lines would pass unseen without the count of
  // 2000 after it.
  while (std::getline(without_lines, a) && std::getline(one_lines, b)) {
    // The result is whatever follows the last tab.
    const std::size_t result_a = a.rfind('\t'), result_b = b.rfind('\t');
    // The echoed fields may differ only by the factor: 1 is repeated as typed, as an extra field
    // before the result.
    ASSERT_EQ(b.substr(0, result_b), a.substr(0, result_a) + "\t1");
    ASSERT_EQ(b.substr(result_b), a.substr(result_a)) << a;
    ++lines;
  }
  EXPECT_EQ(lines, 2000);
  // The statuses are compared with each other, since the random lines fix no particular value.
  EXPECT_EQ(without.exit_status, one.exit_status);
}

}  // namespace
}  // namespace cli_test
