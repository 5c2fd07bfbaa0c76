/*
 * Runs WithFullStop over a table of messages and the reports they must become, one parameterised
 * test per row, to pin down which last byte earns a closing full stop.
 */
#include "core/full_stop.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace core {
namespace {

struct FullStopCase {
  const char* message;
  const char* report;
};

// The boundary is the code of '.' (0x2E): '/' (0x2F) just above it gets a
// full stop, '-' (0x2D) just below it does not.
const FullStopCase kCases[] = {
    {"Floating point overflow", "Floating point overflow."},
    {"ends with a digit 7", "ends with a digit 7."},
    {"a question?", "a question?."},
    {"a colon:", "a colon:."},
    {"a slash/", "a slash/."},
    {"already.", "already."},
    {"a hyphen-", "a hyphen-"},
    {"a comma,", "a comma,"},
    {"a space ", "a space "},
    {"shouted!", "shouted!"},
    {"(closed)", "(closed)"},
    {"'x' is not a valid floating point value", "'x' is not a valid floating point value."},
    {"'' is not a valid floating point value", "'' is not a valid floating point value."},
    {"ends in Cyrillic \xD1\x89", "ends in Cyrillic \xD1\x89."},
    {"", ""},
};

// GoogleTest finds this by argument-dependent lookup and names a failing row by its quoted
// message; without it the struct would print as raw bytes.
void PrintTo(const FullStopCase& c, std::ostream* os) {
  *os << testing::PrintToString(std::string(c.message));
}

class FullStop : public testing::TestWithParam<FullStopCase> {};

// The last byte has to count as unsigned: 0x89, which ends the Cyrillic row, is 137 and above 46,
// but -119 as a signed char.
TEST_P(FullStop, AppendsOnlyAfterACodeAboveTheFullStop) {
  EXPECT_EQ(WithFullStop(GetParam().message), GetParam().report);
}

INSTANTIATE_TEST_SUITE_P(Cli, FullStop, testing::ValuesIn(kCases));

}  // namespace
}  // namespace core
