#include "history/limit_timeline.h"

#include <algorithm>
#include <iterator>

#include "history/utc_seconds.h"

namespace history {

LimitTimeline::LimitTimeline(std::span<const LimitVersion> versions) {
  starts_.reserve(versions.size());
  for (std::size_t i = 0; i < versions.size(); ++i) {
    if (const std::optional<std::int64_t> moment = UtcSecondsOf(versions[i].starts)) {
      starts_.push_back({*moment, i});
    }
  }
  std::ranges::stable_sort(starts_, {}, &Start::moment);
}

std::optional<std::size_t> LimitTimeline::InForceAt(std::string_view pressed) const {
  const std::optional<std::int64_t> moment = UtcSecondsOf(pressed);
  if (!moment) return std::nullopt;
  // The first start after the moment; the one before it is in force.
  const auto after = std::ranges::upper_bound(starts_, *moment, {}, &Start::moment);
  if (after == starts_.begin()) return std::nullopt;
  return std::prev(after)->version;
}

}  // namespace history
