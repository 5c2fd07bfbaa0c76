#include "history/limit_timeline.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

namespace history {
namespace {

LimitVersion StartingAt(std::string_view starts) {
  return {std::string(starts), 10000, 100, LimitBasis::kAssigned, 0};
}

TEST(LimitTimelineTest, AVersionIsInForceFromItsStartUntilTheNext) {
  // Made out of order, and with a correction of the second: the later of
  // two equal starts is the one in force.
  const std::vector<LimitVersion> versions = {
      StartingAt("2024-06-01T00:00:00+00:00"),  // 0
      StartingAt("2024-05-01T08:00:00+02:00"),  // 1: 06:00 UTC
      StartingAt("2024-06-01T02:00:00+02:00"),  // 2: the moment of 0
      StartingAt("not a time"),                 // 3: never
  };
  const LimitTimeline timeline(versions);
  const struct {
    std::string_view pressed;
    std::optional<std::size_t> version;
  } cases[] = {
      {"2024-05-01T05:59:59+00:00", std::nullopt},  // before the first start
      {"2024-05-01T07:59:59+02:00", std::nullopt},
      {"2024-05-01T08:00:00+02:00", 1},  // exactly at its start
      {"2024-05-01T06:00:00+00:00", 1},  // the same moment on another clock
      {"2024-05-31T23:59:59+00:00", 1},
      // Later as a text than the next start, earlier as a moment (22:30 UTC).
      {"2024-06-01T00:30:00+02:00", 1},
      {"2024-06-01T00:00:00+00:00", 2},
      {"2030-01-01T00:00:00+00:00", 2},
      {"2024-06-01", std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(timeline.InForceAt(c.pressed), c.version) << c.pressed;
  }
}

// Corrections upon corrections, made in turn at two moments: the last made
// of each moment is in force, however many there are.
TEST(LimitTimelineTest, TheLastMadeOfEqualStartsIsInForce) {
  std::vector<LimitVersion> versions;
  for (int i = 0; i < 60; ++i) {
    versions.push_back(
        StartingAt(i % 2 == 0 ? "2024-07-01T00:00:00+00:00" : "2024-06-01T00:00:00+00:00"));
  }
  const LimitTimeline timeline(versions);
  EXPECT_EQ(timeline.InForceAt("2024-06-15T00:00:00+00:00"), 59u);
  EXPECT_EQ(timeline.InForceAt("2024-07-15T00:00:00+00:00"), 58u);
}

TEST(LimitTimelineTest, NoVersionsNothingInForce) {
  const LimitTimeline timeline({});
  EXPECT_EQ(timeline.InForceAt("2024-06-01T00:00:00+00:00"), std::nullopt);
}

}  // namespace
}  // namespace history
