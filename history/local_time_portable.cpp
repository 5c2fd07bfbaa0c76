#include <ctime>

#include "history/local_time.h"

namespace history {

namespace {

// Days since 1970-01-01 of a proleptic Gregorian date (H. Hinnant's
// days_from_civil), so the offset comes from two broken-down times alone.
long long DaysFromCivil(long long year, int month, int day) {
  year -= month <= 2 ? 1 : 0;
  const long long era = (year >= 0 ? year : year - 399) / 400;
  const long long year_of_era = year - era * 400;
  const long long day_of_year = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  const long long day_of_era =
      year_of_era * 365 + year_of_era / 4 - year_of_era / 100 + day_of_year;
  return era * 146097 + day_of_era - 719468;
}

long long SecondsOf(const std::tm& parts) {
  return DaysFromCivil(parts.tm_year + 1900LL, parts.tm_mon + 1, parts.tm_mday) * 86400 +
         parts.tm_hour * 3600LL + parts.tm_min * 60LL + parts.tm_sec;
}

}  // namespace

// Hosts without tm_gmtoff: the offset is local minus UTC broken-down time.
// The standard's localtime shares one buffer; the copies are taken at once,
// and the window calls this from its one thread.
LocalTime LocalTimeAt(std::time_t moment) {
  std::tm local{};
  std::tm utc{};
  if (const std::tm* parts = std::gmtime(&moment)) {
    utc = *parts;
  }
  if (const std::tm* parts = std::localtime(&moment)) {
    local = *parts;
  } else {
    local = utc;
  }
  return {local.tm_year + 1900,
          local.tm_mon + 1,
          local.tm_mday,
          local.tm_hour,
          local.tm_min,
          local.tm_sec,
          static_cast<int>((SecondsOf(local) - SecondsOf(utc)) / 60)};
}

}  // namespace history
