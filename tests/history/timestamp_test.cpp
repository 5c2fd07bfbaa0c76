/*
 * Pins the timestamp text from both sides: the writer against exact strings, the checker against a
 * table of good and bad ones, and the two together by feeding the current time's text to the
 * checker.
 */
#include "history/timestamp.h"

#include <gtest/gtest.h>

#include <string_view>

namespace history {
namespace {

TEST(TimestampTest, FormatsWithTheOffset) {
  EXPECT_EQ(FormatTimestamp({2024, 5, 1, 14, 3, 7, 120}), "2024-05-01T14:03:07+02:00");
  EXPECT_EQ(FormatTimestamp({2024, 12, 31, 23, 59, 59, 0}), "2024-12-31T23:59:59+00:00");
  // The last field is the offset in minutes, and its sign covers hours and minutes together: -570
  // is -(9 * 60 + 30), written -09:30.
  EXPECT_EQ(FormatTimestamp({2025, 1, 2, 3, 4, 5, -570}), "2025-01-02T03:04:05-09:30");
  EXPECT_EQ(FormatTimestamp({2025, 1, 2, 3, 4, 5, 345}), "2025-01-02T03:04:05+05:45");
}

// The clock gives no fixed text to compare with, so only the form is checked.
TEST(TimestampTest, CurrentIsWellFormed) { EXPECT_TRUE(IsTimestamp(CurrentTimestamp())); }

TEST(TimestampTest, AcceptsOnlyRealDatesInOurForm) {
  const struct {
    std::string_view text;
    bool valid;
  } cases[] = {
      {"2024-05-01T14:03:07+02:00", true},
      {"2024-02-29T00:00:00-12:00", true},   // leap year
      {"2000-02-29T00:00:00+00:00", true},   // divisible by 400
      {"1900-02-29T00:00:00+00:00", false},  // divisible by 100 only
      {"2023-02-29T00:00:00+00:00", false},
      {"2024-04-31T00:00:00+00:00", false},
      {"2024-13-01T00:00:00+00:00", false},
      {"2024-00-01T00:00:00+00:00", false},
      {"2024-05-00T00:00:00+00:00", false},
      {"2024-05-01T24:00:00+00:00", false},
      {"2024-05-01T23:60:00+00:00", false},
      {"2016-12-31T23:59:60+00:00", true},  // leap second
      {"2024-05-01T14:03:07Z", false},
      {"2024-05-01 14:03:07+02:00", false},
      {"2024-05-01T14:03:07+0200", false},
      {"2024-05-01T14:03+02:00", false},
      {"2024-05-01T14:03:07+02:60", false},
      {"2024-05-01T14:03:07.5+02:00", false},
      {"", false},
  };
  for (const auto& c : cases) {
    // The text is streamed because a failed row does not stop the loop, and this tells which one
    // it was.
    EXPECT_EQ(IsTimestamp(c.text), c.valid) << c.text;
  }
}

}  // namespace
}  // namespace history
