// The batch reader on in-memory streams: line numbering, line ends and the
// line length limit.
#include "cli/batch.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "cli/decimal_mark_choice.h"

namespace cli {
namespace {

struct BatchRun {
  bool all_content;
  std::string out;
  std::string err;
};

BatchRun RunOn(const std::string& input) {
  ChooseDecimalMark('.');
  std::istringstream in(input);
  std::ostringstream out;
  std::ostringstream err;
  const bool all_content = RunBatch(in, out, err);
  return {all_content, out.str(), err.str()};
}

TEST(Batch, EmptyInputWritesNothing) {
  const BatchRun run = RunOn("");
  EXPECT_TRUE(run.all_content);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "");
}

TEST(Batch, LineNumbersCountSkippedLines) {
  const BatchRun run = RunOn("# header\n\nEu\t1\n  \nEu;0.5;10;10;\n");
  EXPECT_FALSE(run.all_content);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(
      run.err,
      "line 3: expected 4 fields, or 5 with the factor K, separated by tab or semicolon, found 2\n"
      "line 5: the factor K must be a number from 0.8 to 1.2, not ''\n");
}

TEST(Batch, LastLineWithoutLineEndIsCalculated) {
  const BatchRun run = RunOn("Eu\t0.5\t10\t10\nEu;0.5;10;10");
  EXPECT_TRUE(run.all_content);
  EXPECT_EQ(run.out, "Eu\t0.5\t10\t10\t15.2%\nEu\t0.5\t10\t10\t15.2%\n");
}

TEST(Batch, ErrorReportTakesTheResultsPlaceAndTheNextLineRunsNormally) {
  const BatchRun run = RunOn("Eu\t0.5\tabc\t10\nEu\t0.5\t10\t10\n");
  EXPECT_FALSE(run.all_content);
  EXPECT_EQ(run.out,
            "Eu\t0.5\tabc\t10\t'abc' is not a valid floating point value.\n"
            "Eu\t0.5\t10\t10\t15.2%\n");
  EXPECT_EQ(run.err, "");
}

TEST(Batch, LineOfTheLengthLimitIsReadAndALongerOneRejected) {
  // The core skips leading blanks of a number, so padding the Vx field with
  // spaces makes a valid line of any length.
  const std::string head = "Eu\t0.5\t10\t";
  const std::string longest = head + std::string(kMaxBatchLineLength - head.size() - 2, ' ') + "10";
  ASSERT_EQ(longest.size(), kMaxBatchLineLength);
  const std::string too_long = " " + longest;

  const BatchRun run = RunOn(longest + "\n" + too_long + "\nEu\t0.5\t10\t10\n" + too_long);
  EXPECT_FALSE(run.all_content);
  EXPECT_EQ(run.out, longest + "\t15.2%\nEu\t0.5\t10\t10\t15.2%\n");
  EXPECT_EQ(run.err,
            "line 2: longer than 65535 bytes\n"
            "line 4: longer than 65535 bytes\n");
}

// Files from Windows: CRLF line ends and a UTF-8 byte-order mark read as
// the same file would with LF ends and no mark.
TEST(Batch, CrlfLinesReadLikeLfLines) {
  const BatchRun lf = RunOn("# header\nEu;0.5;10;10\n\nSr\t0.25\t12.5\t20\nEu;1\n");
  const BatchRun crlf = RunOn("# header\r\nEu;0.5;10;10\r\n\r\nSr\t0.25\t12.5\t20\r\nEu;1\r\n");
  EXPECT_EQ(crlf.out, lf.out);
  EXPECT_EQ(crlf.err, lf.err);
  EXPECT_EQ(crlf.all_content, lf.all_content);
  EXPECT_EQ(crlf.out, "Eu\t0.5\t10\t10\t15.2%\nSr\t0.25\t12.5\t20\t10.95%\n");
  EXPECT_EQ(crlf.err,
            "line 5: expected 4 fields, or 5 with the factor K, separated by tab or semicolon, "
            "found 2\n");
}

TEST(Batch, ByteOrderMarkBeforeTheFirstLineIsSkipped) {
  const BatchRun run = RunOn(
      "\xEF\xBB\xBF"
      "Eu;0.5;10;10\r\nEu;0.5;10;10\r\n");
  EXPECT_TRUE(run.all_content);
  EXPECT_EQ(run.out, "Eu\t0.5\t10\t10\t15.2%\nEu\t0.5\t10\t10\t15.2%\n");
  EXPECT_EQ(run.err, "");
}

TEST(Batch, ByteOrderMarkBeforeACommentOrABlankLineIsSkippedToo) {
  EXPECT_EQ(RunOn("\xEF\xBB\xBF# element;mass;edta;vx\r\nEu;0.5;10;10\r\n").err, "");
  const BatchRun blank = RunOn("\xEF\xBB\xBF\r\nEu;0.5;10;10\r\n");
  EXPECT_TRUE(blank.all_content);
  EXPECT_EQ(blank.err, "");
}

// Only the start of the input can carry the mark; later it is text, and the
// element it is glued to is unknown.
TEST(Batch, ByteOrderMarkLaterIsPartOfTheLine) {
  const BatchRun run = RunOn(
      "Eu;0.5;10;10\n\xEF\xBB\xBF"
      "Eu;0.5;10;10\n");
  EXPECT_FALSE(run.all_content);
  EXPECT_EQ(run.out,
            "Eu\t0.5\t10\t10\t15.2%\n"
            "\xEF\xBB\xBF"
            "Eu\t0.5\t10\t10\tError\n");
}

TEST(Batch, NeitherTheMarkNorTheCarriageReturnCountsTowardsTheLengthLimit) {
  const std::string head = "Eu\t0.5\t10\t";
  const std::string longest = head + std::string(kMaxBatchLineLength - head.size() - 2, ' ') + "10";
  ASSERT_EQ(longest.size(), kMaxBatchLineLength);
  const std::string input = std::string(kByteOrderMark) + longest + "\r\n" + longest + "\r\n" +
                            " " + longest + "\r\n" + longest + "\r";
  const BatchRun run = RunOn(input);
  EXPECT_FALSE(run.all_content);
  EXPECT_EQ(run.out, longest + "\t15.2%\n" + longest + "\t15.2%\n" + longest + "\t15.2%\n");
  EXPECT_EQ(run.err, "line 3: longer than 65535 bytes\n");
}

}  // namespace
}  // namespace cli
