// The built titration-calc, one calculation per run: what goes to standard
// output and standard error, and the exit status. The numbers themselves are
// the core's tests; these cases only show how each outcome leaves the program.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "program_runner.h"

namespace cli_test {
namespace {

// The cases below fill the members by position, so their order matters: reason, arguments, status,
// standard output, standard error.
struct OneRunCase {
  const char* why;
  std::vector<std::string> args;
  int exit_status;
  std::string out;
  std::string err;
};

// GoogleTest finds this by the argument's type and shows the reason as the parameter, instead of a
// dump of the struct.
void PrintTo(const OneRunCase& c, std::ostream* os) { *os << c.why; }

// Three outcomes recur: a content exits with 0, Error in the field exits with 1 and still goes to
// standard output, and an error report exits with 2, goes to standard error and leaves standard
// output empty. A new case should keep to one of these pairings.
const OneRunCase kOneRunCases[] = {
    {"a content", {"Eu", "0.5", "10", "10"}, 0, "15.2%\n", ""},
    {"the guard's close: the field shows Error", {"Eu", "0", "10", "10"}, 1, "Error\n", ""},
    {"an offered entry without a molar mass", {"Sc", "0.5", "10", "10"}, 1, "Error\n", ""},
    {"conversion error, with the full stop of the error box",
     {"Eu", "0.5", "10", "abc"},
     2,
     "",
     "'abc' is not a valid floating point value.\n"},
    {"overflow on storing a value",
     {"Eu", "1", "10", "1e400"},
     2,
     "",
     "Floating point overflow.\n"},
    {"invalid operation on rounding",
     {"Pb", "1", "1e16", "1"},
     2,
     "",
     "Invalid floating point operation.\n"},
    // Vx is read first, then EDTA: the error names the first bad one, which
    // shows that the arguments reach the right fields.
    {"VX is the Vx field",
     {"Eu", "m", "e", "v"},
     2,
     "",
     "'v' is not a valid floating point value.\n"},
    {"EDTA is the EDTA-volume field",
     {"Eu", "m", "e", "10"},
     2,
     "",
     "'e' is not a valid floating point value.\n"},
    {"MASS is the mass field",
     {"Eu", "m", "10", "10"},
     2,
     "",
     "'m' is not a valid floating point value.\n"},
    {"a field text is passed whole, blanks included",
     {"Eu", "0.5", " x ", "10"},
     2,
     "",
     "' x ' is not a valid floating point value.\n"},
    {"a negative number is a field, not an option", {"Eu", "-1", "10", "10"}, 1, "Error\n", ""},
    {"after --, an option name is an element text",
     {"--", "--batch", "0.5", "10", "10"},
     1,
     "Error\n",
     ""},
};

class OneRun : public testing::TestWithParam<OneRunCase> {};

// Both streams are compared whole, so a stray message on the other stream fails the case too.
TEST_P(OneRun, WritesTheFieldOrTheErrorReport) {
  const OneRunCase& c = GetParam();
  const ProgramResult result = RunTitrationCalc(c.args);
  EXPECT_EQ(result.exit_status, c.exit_status) << c.why;
  EXPECT_EQ(result.out, c.out) << c.why;
  EXPECT_EQ(result.err, c.err) << c.why;
}

INSTANTIATE_TEST_SUITE_P(TitrationCalc, OneRun, testing::ValuesIn(kOneRunCases));

// These cases state no status or output, because wrong usage has the same ones throughout.
struct UsageCase {
  std::vector<std::string> args;
  std::string complaint;  // the first line on standard error
};

void PrintTo(const UsageCase& c, std::ostream* os) { *os << c.complaint; }

// The operand count must be exactly four, and the message gives the number found. -x is refused as
// an option because it stands before the first operand. The decimal mark is measured in bytes:
// none, two commas and a two-byte character all fail alike.
const UsageCase kUsageCases[] = {
    {{}, "expected ELEMENT MASS EDTA VX, got 0 argument(s)"},
    {{"Eu", "0.5", "10"}, "expected ELEMENT MASS EDTA VX, got 3 argument(s)"},
    {{"Eu", "0.5", "10", "10", "10"}, "expected ELEMENT MASS EDTA VX, got 5 argument(s)"},
    {{"--verbose", "Eu", "0.5", "10", "10"}, "unknown option '--verbose'"},
    {{"-x", "Eu", "0.5", "10", "10"}, "unknown option '-x'"},
    {{"--decimal-mark"}, "--decimal-mark needs a character"},
    {{"--decimal-mark", "", "Eu", "0.5", "10", "10"},
     "--decimal-mark takes one single-byte character, not ''"},
    {{"--decimal-mark", ",,", "Eu", "0,5", "10", "10"},
     "--decimal-mark takes one single-byte character, not ',,'"},
    // U+066B, the Arabic decimal separator: one character, but two bytes.
    {{"--decimal-mark", "\xD9\xAB", "Eu", "0.5", "10", "10"},
     "--decimal-mark takes one single-byte character, not '\xD9\xAB'"},
    {{"--batch", "a.txt", "b.txt"}, "--batch takes at most one FILE"},
};

class WrongUsage : public testing::TestWithParam<UsageCase> {};

TEST_P(WrongUsage, ComplainsWithTheUsageOnStandardError) {
  const UsageCase& c = GetParam();
  const ProgramResult result = RunTitrationCalc(c.args);
  EXPECT_EQ(result.exit_status, 64);
  EXPECT_EQ(result.out, "");
  // The complaint comes first, then a blank line and the usage; only the opening of the usage is
  // compared.
  EXPECT_TRUE(result.err.starts_with("titration-calc: " + c.complaint + "\n\nUsage: "))
      << result.err;
}

INSTANTIATE_TEST_SUITE_P(TitrationCalc, WrongUsage, testing::ValuesIn(kUsageCases));

// Help that was asked for is a success: it exits with 0 and goes to standard output, while wrong
// usage puts the same text on standard error.
TEST(TitrationCalc, HelpPrintsTheUsageOnStandardOutput) {
  const ProgramResult result = RunTitrationCalc({"--help"});
  EXPECT_EQ(result.exit_status, 0);
  // Comparing only the beginning leaves the rest of the help free to grow, but a change to the
  // order of these options shows up here.
  EXPECT_TRUE(
      result.out.starts_with("Usage: titration-calc [--decimal-mark C] [--factor K] ELEMENT"))
      << result.out;
  EXPECT_EQ(result.err, "");
}

TEST(TitrationCalc, VersionPrintsTheNameAndTheProjectVersion) {
  const ProgramResult result = RunTitrationCalc({"--version"});
  EXPECT_EQ(result.exit_status, 0);
  // The macro must expand to a string literal, because the three pieces are joined as adjacent
  // literals at compile time. The output is compared whole, so nothing may follow the version but
  // the line end.
  EXPECT_EQ(result.out, "titration-calc " TITRATION_PROJECT_VERSION "\n");
  EXPECT_EQ(result.err, "");
}

}  // namespace
}  // namespace cli_test
