/*
 * Turns a record's timestamp into UTC seconds: the text is checked first, its digits are read from
 * fixed positions, the date becomes a day count, and the offset is applied last. The helpers check
 * nothing themselves, so the IsTimestamp test has to stay ahead of them.
 */
#include "history/utc_seconds.h"

#include <cstddef>

#include "history/timestamp.h"

namespace history {

namespace {

std::int64_t Number(std::string_view text, std::size_t pos, std::size_t count) {
  std::int64_t value = 0;
  for (std::size_t i = pos; i < pos + count; ++i) value = value * 10 + (text[i] - '0');
  return value;
}

// Days from 1970-01-01 to a day of the proleptic Gregorian calendar, by
// eras of 400 years (Howard Hinnant's days_from_civil).
std::int64_t DaysSinceEpoch(std::int64_t year, std::int64_t month, std::int64_t day) {
  // January and February count as months 10 and 11 of the year before, which puts a leap day at
  // the end of its year.
  year -= month <= 2 ? 1 : 0;
  const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
  const std::int64_t year_of_era = year - era * 400;
  const std::int64_t day_of_year = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  const std::int64_t day_of_era =
      year_of_era * 365 + year_of_era / 4 - year_of_era / 100 + day_of_year;
  // For 2024-05-01, era is 5 and day_of_era 8827: 730485 + 8827 - 719468 = 19844 days.
  return era * 146097 + day_of_era - 719468;
}

}  // namespace

std::optional<std::int64_t> UtcSecondsOf(std::string_view timestamp) {
  if (!IsTimestamp(timestamp)) return std::nullopt;
  const std::int64_t days =
      DaysSinceEpoch(Number(timestamp, 0, 4), Number(timestamp, 5, 2), Number(timestamp, 8, 2));
  const std::int64_t local = days * 86400 + Number(timestamp, 11, 2) * 3600 +
                             Number(timestamp, 14, 2) * 60 + Number(timestamp, 17, 2);
  const std::int64_t offset = (Number(timestamp, 20, 2) * 60 + Number(timestamp, 23, 2)) * 60;
  // A clock ahead of UTC shows a later time, so its offset comes off: 14:03:07+02:00 is 12:03:07
  // UTC.
  return timestamp[19] == '-' ? local + offset : local - offset;
}

}  // namespace history
