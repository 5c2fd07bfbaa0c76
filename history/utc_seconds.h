#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace history {

// The moment a record's timestamp ("2024-05-01T14:03:07+02:00", as
// FormatTimestamp writes it) names, in seconds since 1970-01-01T00:00:00
// UTC, so that times written on clocks with different offsets compare as
// moments. A leap second counts as the next minute's first. Nothing for a
// text IsTimestamp refuses.
std::optional<std::int64_t> UtcSecondsOf(std::string_view timestamp);

}  // namespace history
