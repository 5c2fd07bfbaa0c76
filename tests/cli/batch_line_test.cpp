#include "cli/batch_line.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace cli {
namespace {

// The fields joined by '|' (then " K " and the factor), or "skipped", or
// "count N", for one-line cases.
std::string Describe(const BatchLine& line) {
  switch (line.kind) {
    case BatchLine::Kind::kSkipped:
      return "skipped";
    case BatchLine::Kind::kWrongCount:
      return "count " + std::to_string(line.field_count);
    case BatchLine::Kind::kFields:
      break;
  }
  const FieldTexts& f = line.fields;
  std::string fields = std::string(f.element) + "|" + std::string(f.mass) + "|" +
                       std::string(f.edta) + "|" + std::string(f.vx);
  if (line.factor) fields += " K " + std::string(*line.factor);
  return fields;
}

struct SplitCase {
  std::string line;
  std::string expected;
};

// GoogleTest calls this to name a case in its messages; PrintToString escapes the tabs, CRs and
// NULs.
void PrintTo(const SplitCase& c, std::ostream* os) { *os << testing::PrintToString(c.line); }

const SplitCase kCases[] = {
    {"Eu\t0.5\t10\t10", "Eu|0.5|10|10"},
    {"Eu;0.5;10;10", "Eu|0.5|10|10"},
    {"Eu\t0.5;10\t10", "Eu|0.5|10|10"},
    {"Eu;0,5;10;10", "Eu|0,5|10|10"},  // a comma stays inside its field
    {"Eu\t0.5\t10\t10\r", "Eu|0.5|10|10"},
    {"Eu\t0.5\t10\t10\r\r", "Eu|0.5|10|10\r"},    // only the line end's CR goes
    {" Eu \t 0.5\t10\t10 ", " Eu | 0.5|10|10 "},  // fields are texts as typed
    {";;;", "|||"},
    {std::string("E\0u\t1\t2\t3", 9), std::string("E\0u|1|2|3", 9)},
    {"", "skipped"},
    {"   ", "skipped"},
    {"\t \t", "skipped"},
    {"\r", "skipped"},
    {"#", "skipped"},
    {"# element\tmass\tedta\tvx", "skipped"},
    {"#Eu;0.5;10;10", "skipped"},
    {" # only a line that starts with # is a comment", "count 1"},
    {"Eu", "count 1"},
    {"Eu,0.5,10,10", "count 1"},
    {"Eu\t0.5\t10", "count 3"},
    {"Eu\t0.5\t10\t10\t0.9987", "Eu|0.5|10|10 K 0.9987"},
    {"Eu;0,5;10;10;0,9987\r", "Eu|0,5|10|10 K 0,9987"},
    {"Eu\t0.5\t10\t10\t", "Eu|0.5|10|10 K "},  // an empty factor is still a factor
    {"Eu\t0.5\t10\t10\t1\t", "count 6"},
    {"a;b;c;d;e;f;g", "count 7"},
};

class SplitBatchLineTest : public testing::TestWithParam<SplitCase> {};

TEST_P(SplitBatchLineTest, SplitsAtTabsAndSemicolons) {
  EXPECT_EQ(Describe(SplitBatchLine(GetParam().line)), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Cli, SplitBatchLineTest, testing::ValuesIn(kCases));

}  // namespace
}  // namespace cli
