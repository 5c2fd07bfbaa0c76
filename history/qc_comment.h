#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The corrective action taken after a control sample's result broke a
// rejection rule, kept with that result for good: a later comment on the
// same result is another entry, the first one stays as written.
namespace history {

// A comment takes at most this many characters, and one not blank.
inline constexpr std::size_t kMaxQcCommentLength = 2000;

struct QcComment {
  std::int64_t result_id = 0;
  std::string rules;    // the rules it broke, as RuleNames writes them: "1-3s, R-4s"
  std::string comment;  // the corrective action, as typed
  std::string by;       // who wrote it (set by the record on a lab server)
  std::string time;     // a record timestamp, set by the record
  friend bool operator==(const QcComment&, const QcComment&) = default;
};

// Comments in the order written, or why they could not be read.
struct QcComments {
  std::vector<QcComment> comments;
  std::string error;
  explicit operator bool() const { return error.empty(); }
};

}  // namespace history
