#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "history/titrant_lot.h"

// The rows a results store keeps, one type from the store to the model, the
// chart and the report. A content stays an exact count of hundredths of a
// percent until it is shown.
namespace history {

inline constexpr std::size_t kMaxTextLength = 32767;  // characters, as the fields bound them
inline constexpr std::size_t kMaxLabelLength = 200;

// Where a result was pressed: at this program's window, or on the web
// edition's page and imported from its export file.
enum class Origin { kDesktop, kWeb };

// A press as it is recorded.
struct NewResult {
  std::string time;  // FormatTimestamp's form
  std::string element;
  std::string sample_mass;  // the three fields as typed
  std::string volume_edta;
  std::string volume_x;
  std::int64_t content_hundredths = 0;
  // Made at the press (lower-case RFC 4122 text), so that the press is
  // recorded once however often it is sent or imported. Left empty, the
  // store makes one: such a result can never be sent again as the same.
  std::string uuid = {};
  Origin origin = Origin::kDesktop;
  // The lot of the EDTA solution and its K the content was computed with;
  // none when no lot was current.
  std::optional<TitrantUse> titrant = std::nullopt;
  friend bool operator==(const NewResult&, const NewResult&) = default;
};

// A result pressed elsewhere and imported, with the label it was given
// there (recorded as it is, no change of a label).
struct ImportedResult {
  NewResult result;
  std::string label;
};

struct RecordedResult {
  std::int64_t id = 0;  // grows with every press
  NewResult result;
  std::string label;
  std::optional<std::string> deleted_at;  // the time it was deleted
  // The full name of who recorded it, on a lab's server; empty in this PC's
  // record, which is one person's.
  std::string analyst = {};
  friend bool operator==(const RecordedResult&, const RecordedResult&) = default;
};

struct AuditEntry {
  std::int64_t result_id = 0;
  std::string time;
  std::string action;  // "label", "delete", "restore" or "corrective action"
  std::optional<std::string> old_label;
  std::optional<std::string> new_label;
  // Who made the change (this PC's login name, or the server's role) and
  // why; both empty for entries kept before they were asked.
  std::string person = {};
  std::string reason = {};
  // The rules a corrective action answers ("1-3s, R-4s"); its comment is
  // the reason.
  std::string rules = {};
};

enum class Visibility { kLive, kWithDeleted };

}  // namespace history
