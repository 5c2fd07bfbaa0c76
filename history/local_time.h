#pragma once

#include <ctime>

namespace history {

// A moment on the user's clock, to the second, with its offset from UTC.
struct LocalTime {
  int year = 1970;
  int month = 1;  // 1..12
  int day = 1;    // 1..31
  int hour = 0;
  int minute = 0;
  int second = 0;  // 60 only in a leap second
  int utc_offset_minutes = 0;
};

// The user's local time at `moment`, offset included. Platform-specific.
LocalTime LocalTimeAt(std::time_t moment);

}  // namespace history
