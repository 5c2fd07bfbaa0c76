#include "core/digit_runs.h"

#include <gtest/gtest.h>

#include <string>

namespace core {
namespace {

// Every intruder at every place in and around the eight-byte steps: the run
// must end exactly there. The intruders sit next to the digits in code order
// ('/' and ':'), share their high nibble ('?'), or would carry when six is
// added (0xFA, 0xFF).
TEST(DigitRunsTest, DigitRunEndsAtTheFirstNonDigit) {
  for (const char intruder : {'/', ':', '?', '.', ' ', '\0', '\xFA', '\xFF'}) {
    for (std::size_t at = 0; at < 24; ++at) {
      std::string text(24, '9');
      text[at] = intruder;
      EXPECT_EQ(SkipDigits(text, 0), at)
          << "byte " << int(static_cast<unsigned char>(intruder)) << " at " << at;
      EXPECT_EQ(SkipDigits(text, at + 1), 24u) << "from " << at + 1;
    }
  }
  EXPECT_EQ(SkipDigits("0123456789", 0), 10u);
  EXPECT_EQ(SkipDigits("", 0), 0u);
}

TEST(DigitRunsTest, ZeroRunEndsAtTheFirstOtherByte) {
  for (const char intruder : {'1', '9', '/', '\xB0', '\0'}) {
    for (std::size_t at = 0; at < 24; ++at) {
      std::string text(24, '0');
      text[at] = intruder;
      EXPECT_EQ(SkipZeros(text, 0), at)
          << "byte " << int(static_cast<unsigned char>(intruder)) << " at " << at;
    }
  }
  EXPECT_EQ(SkipZeros(std::string(17, '0'), 0), 17u);
}

}  // namespace
}  // namespace core
