#pragma once

#include <vector>

#include "history/result_row.h"

namespace history {

// A result of this PC's record as it goes to the lab's record: the row as
// it is now (its uuid, press time, label, lot, deletion time) and its
// trail in that record, with the times kept there.
struct UploadedResult {
  RecordedResult row;
  std::vector<AuditEntry> trail;
};

}  // namespace history
