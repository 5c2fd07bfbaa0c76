#pragma once

#include <string>
#include <string_view>

#include "history/local_time.h"

namespace history {

// ISO 8601 extended form to the second with the numeric UTC offset,
// "2024-05-01T14:03:07+02:00"; UTC itself is "+00:00", never "Z".
std::string FormatTimestamp(const LocalTime& time);

// The current moment as FormatTimestamp writes it.
std::string CurrentTimestamp();

// Whether `text` is exactly what FormatTimestamp writes for a real date:
// days within their month (leap years counted), hours 0..23, minutes
// 0..59, seconds 0..60, offsets up to 23:59 either way.
bool IsTimestamp(std::string_view text);

}  // namespace history
