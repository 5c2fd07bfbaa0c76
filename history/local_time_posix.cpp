#include <time.h>

#include "history/local_time.h"

namespace history {

// localtime_r is the thread-safe form; tm_gmtoff carries the offset that was
// in force at that moment, summer time included.
LocalTime LocalTimeAt(std::time_t moment) {
  struct tm parts {};
  if (localtime_r(&moment, &parts) == nullptr) {
    gmtime_r(&moment, &parts);
    parts.tm_gmtoff = 0;
  }
  return {parts.tm_year + 1900,
          parts.tm_mon + 1,
          parts.tm_mday,
          parts.tm_hour,
          parts.tm_min,
          parts.tm_sec,
          static_cast<int>(parts.tm_gmtoff / 60)};
}

}  // namespace history
