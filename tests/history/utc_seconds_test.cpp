#include "history/utc_seconds.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string_view>

namespace history {
namespace {

// Expected moments as Python's datetime.fromisoformat(text).timestamp()
// gives them; year 0 from the 719,528 days between it and 1970.
TEST(UtcSecondsTest, MomentsOfTimestampsWithTheirOffsets) {
  const struct {
    std::string_view text;
    std::optional<std::int64_t> seconds;
  } cases[] = {
      {"1970-01-01T00:00:00+00:00", 0},
      {"1969-12-31T23:59:59+00:00", -1},
      {"2024-05-01T14:03:07+02:00", 1714564987},
      {"2024-05-01T12:03:07+00:00", 1714564987},  // the same moment in UTC
      {"2000-02-29T23:59:59-05:30", 951888599},
      {"9999-12-31T23:59:59-23:59", 253402387139},
      {"0000-01-01T00:00:00+00:00", -719528LL * 86400},
      {"2016-12-31T23:59:60+00:00", 1483228800},  // leap second: the next minute's first
      {"2024-05-01T14:03:07Z", std::nullopt},
      {"2024-02-30T00:00:00+00:00", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(UtcSecondsOf(c.text), c.seconds) << c.text;
  }
}

}  // namespace
}  // namespace history
