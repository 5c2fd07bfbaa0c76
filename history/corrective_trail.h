#pragma once

#include <span>
#include <vector>

#include "history/qc_comment.h"
#include "history/result_row.h"

namespace history {

// The audit trail with the corrective actions written after a control
// sample's rejections among its entries, each where its time puts it (an
// entry of the trail first within the same second), so that the trail
// shows what was done about a result as well as what was changed.
std::vector<AuditEntry> WithCorrectiveActions(std::vector<AuditEntry> trail,
                                              std::span<const QcComment> comments);

}  // namespace history
