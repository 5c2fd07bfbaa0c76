/*
 * Sorts the starts of limit versions once, so that each lookup is a binary search.
 */
#include "history/limit_timeline.h"

#include <algorithm>
#include <iterator>

#include "history/utc_seconds.h"

namespace history {

LimitTimeline::LimitTimeline(std::span<const LimitVersion> versions) {
  starts_.reserve(versions.size());
  for (std::size_t i = 0; i < versions.size(); ++i) {
    // `i` stays the index in the caller's list even when earlier versions were left out.
    if (const std::optional<std::int64_t> moment = UtcSecondsOf(versions[i].starts)) {
      starts_.push_back({*moment, i});
    }
  }
  // Stability keeps versions of equal moment in list order, which lets the later one win: with
  // starts 100, 200, 200, a press at 200 gets the third.
  std::stable_sort(starts_.begin(), starts_.end(),
                   [](const Start& a, const Start& b) { return a.moment < b.moment; });
}

std::optional<std::size_t> LimitTimeline::InForceAt(std::string_view pressed) const {
  const std::optional<std::int64_t> moment = UtcSecondsOf(pressed);
  if (!moment) return std::nullopt;
  // The first start after the moment; the one before it is in force.
  const auto after =
      std::upper_bound(starts_.begin(), starts_.end(), *moment,
                       [](std::int64_t at, const Start& start) { return at < start.moment; });
  if (after == starts_.begin()) return std::nullopt;
  return std::prev(after)->version;
}

}  // namespace history
