#pragma once

#include <string_view>

namespace history {

// The columns of a result as the SQLite record's queries read them, in the
// order its row reader takes them.
inline constexpr std::string_view kRecordColumns =
    "id, time, element, sample_mass, volume_edta, volume_x, content_hundredths, label, deleted_at,"
    " uuid, origin, titrant_lot, titrant_factor, titrant_expired";

}  // namespace history
