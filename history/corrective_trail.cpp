#include "history/corrective_trail.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <limits>

#include "history/utc_seconds.h"

namespace history {

std::vector<AuditEntry> WithCorrectiveActions(std::vector<AuditEntry> trail,
                                              std::span<const QcComment> comments) {
  std::vector<AuditEntry> actions;
  actions.reserve(comments.size());
  for (const QcComment& comment : comments) {
    actions.push_back({.result_id = comment.result_id,
                       .time = comment.time,
                       .action = "corrective action",
                       .old_label = std::nullopt,
                       .new_label = std::nullopt,
                       .person = comment.by,
                       .reason = comment.comment,
                       .rules = comment.rules});
  }
  // Merged, not sorted: each keeps the order it was written in, whatever a
  // clock set back wrote; a time that cannot be read goes last.
  const auto moment = [](const AuditEntry& entry) {
    return UtcSecondsOf(entry.time).value_or(std::numeric_limits<std::int64_t>::max());
  };
  std::vector<AuditEntry> merged;
  merged.reserve(trail.size() + actions.size());
  std::merge(trail.begin(), trail.end(), actions.begin(), actions.end(), std::back_inserter(merged),
             [&moment](const AuditEntry& a, const AuditEntry& b) { return moment(a) < moment(b); });
  return merged;
}

}  // namespace history
