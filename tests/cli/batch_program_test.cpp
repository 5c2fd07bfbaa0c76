// titration-calc --batch as a script sees it: the results on standard output,
// complaints about malformed lines on standard error, one exit status.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "program_runner.h"

namespace cli_test {
namespace {

TEST(BatchProgram, WritesEveryGoodAndBadLineAndNamesTheMalformedOnes) {
  const std::string file = WriteTemporaryFile(
      "# element\tmass\tedta\tvx\n"  // line 1
      "Eu\t0.5\t10\t10\n"
      "\n"
      "Eu;1;10;10\r\n"
      "Eu\t0\t10\t10\n"  // line 5
      "Eu\t0.5\tabc\t10\n"
      "Eu\t0.5\t10\n"
      "Eu\t0.5\t10\t10\t10\n"
      "Eu,0.5,10,10\n"
      "Eu;0.5;10;10");  // line 10, without a final line end
  const ProgramResult result = RunTitrationCalc({"--batch", file});
  EXPECT_EQ(result.exit_status, 1);
  EXPECT_EQ(result.out,
            "Eu\t0.5\t10\t10\t15.2%\n"
            "Eu\t1\t10\t10\t7.6%\n"
            "Eu\t0\t10\t10\tError\n"
            "Eu\t0.5\tabc\t10\t'abc' is not a valid floating point value.\n"
            "Eu\t0.5\t10\t10\t15.2%\n");
  EXPECT_EQ(
      result.err,
      "line 7: expected 4 fields, or 5 with the factor K, separated by tab or semicolon, found 3\n"
      "line 8: the factor K must be a number from 0.8 to 1.2, not '10'\n"
      "line 9: expected 4 fields, or 5 with the factor K, separated by tab or semicolon, found "
      "1\n");
}

TEST(BatchProgram, ReadsStandardInputWithTheChosenDecimalMark) {
  // Both separators appear with the comma as decimal mark, so 0,5 has to stay one field in each
  // line.
  const ProgramResult result =
      RunTitrationCalc({"--batch", "--decimal-mark", ","}, "Eu;0,5;10;10\nEu\t0,5\t10\t10\n");
  EXPECT_EQ(result.exit_status, 0);
  EXPECT_EQ(result.out, "Eu\t0,5\t10\t10\t15,2%\nEu\t0,5\t10\t10\t15,2%\n");
  EXPECT_EQ(result.err, "");
}

// A file saved by a Windows editor: byte-order mark, CR LF line ends. From a
// file or from standard input it gives what the same lines with LF give.
TEST(BatchProgram, ReadsAFileFromWindowsLikeAnyOther) {
  // The heading has four fields of its own. If the byte-order mark stayed in front of the #, the
  // line would no longer be a comment and would add a line to the output.
  const std::string windows =
      "\xEF\xBB\xBF# element;mass;edta;vx\r\nEu;0,5;10;10\r\nSr;0,25;12,5;20\r\n";
  const std::string expected = "Eu\t0,5\t10\t10\t15,2%\nSr\t0,25\t12,5\t20\t10,95%\n";
  const ProgramResult from_file =
      RunTitrationCalc({"--batch", "--decimal-mark", ",", WriteTemporaryFile(windows)});
  EXPECT_EQ(from_file.exit_status, 0);
  EXPECT_EQ(from_file.out, expected);
  EXPECT_EQ(from_file.err, "");
  const ProgramResult from_input = RunTitrationCalc({"--batch", "--decimal-mark", ","}, windows);
  EXPECT_EQ(from_input.exit_status, 0);
  EXPECT_EQ(from_input.out, expected);
  EXPECT_EQ(from_input.err, "");
}

struct ExitCase {
  const char* input;
  int exit_status;
};

// Printing through std::string shows the text with its tabs and line ends escaped; a bare char
// pointer would add its address.
void PrintTo(const ExitCase& c, std::ostream* os) {
  *os << testing::PrintToString(std::string(c.input));
}

class BatchExitStatus : public testing::TestWithParam<ExitCase> {};

TEST_P(BatchExitStatus, IsZeroOnlyWhenEveryLineGaveAContent) {
  const ProgramResult result = RunTitrationCalc({"--batch"}, GetParam().input);
  EXPECT_EQ(result.exit_status, GetParam().exit_status);
}

// Input without any data line counts as success. Each failing input starts with a good line, so
// one later failure is enough for status 1, be it Error, a conversion message or a wrong field
// count.
INSTANTIATE_TEST_SUITE_P(TitrationCalc, BatchExitStatus,
                         testing::Values(ExitCase{"Eu\t0.5\t10\t10\n# note\n\n", 0},
                                         ExitCase{"", 0},
                                         ExitCase{"Eu\t0.5\t10\t10\nEu\t0\t10\t10\n", 1},
                                         ExitCase{"Eu\t0.5\t10\t10\nEu\tx\t10\t10\n", 1},
                                         ExitCase{"Eu\t0.5\t10\t10\nEu\t0.5\n", 1}));

TEST(BatchProgram, MissingFileIsReportedWithoutOutput) {
  const ProgramResult result = RunTitrationCalc({"--batch", "/nonexistent/samples.txt"});
  // Status 66 sets an unreadable file apart from wrong usage, which exits with 64. The reason
  // after the colon is left unchecked.
  EXPECT_EQ(result.exit_status, 66);
  EXPECT_EQ(result.out, "");
  EXPECT_TRUE(result.err.starts_with("titration-calc: cannot open '/nonexistent/samples.txt': "))
      << result.err;
}

}  // namespace
}  // namespace cli_test
