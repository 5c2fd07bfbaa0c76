#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "history/control_limit_version.h"

namespace history {

// Which of a control sample's limit versions is in force at a moment: the
// one that started last at or before it. Starts are compared as moments
// (UtcSecondsOf), so versions and results written on clocks with different
// UTC offsets still order rightly. Of versions starting at the same moment
// the one later in the list is in force: it is the correction.
class LimitTimeline {
 public:
  // `versions` in the order they were made; a version whose start is no
  // timestamp is never in force.
  explicit LimitTimeline(std::span<const LimitVersion> versions);

  // The index in `versions` of the version in force when a result was
  // pressed (a record timestamp); nothing before the first start or for a
  // text that is no timestamp.
  std::optional<std::size_t> InForceAt(std::string_view pressed) const;

 private:
  struct Start {
    std::int64_t moment = 0;
    std::size_t version = 0;
  };
  std::vector<Start> starts_;  // by moment, then by the order made
};

}  // namespace history
