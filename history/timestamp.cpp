/*
 * Writes a local time as ISO 8601 text and checks whether a text has that same form. The check
 * runs in two stages: each character is matched to a pattern of equal length, and only then are
 * the numbers read from their fixed positions and held to their ranges.
 */
#include "history/timestamp.h"

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace history {

namespace {

// Here 'd' stands for a digit and '+' for either sign; other characters stand for themselves.
constexpr std::string_view kPattern = "dddd-dd-ddTdd:dd:dd+dd:dd";

int Number(std::string_view text, std::size_t pos, std::size_t count) {
  int value = 0;
  for (std::size_t i = pos; i < pos + count; ++i) {
    value = value * 10 + (text[i] - '0');
  }
  return value;
}

// `month` must be 1..12, as it indexes the table. 2000 is a leap year, 1900 is not.
int DaysInMonth(int year, int month) {
  constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : kDays[month - 1];
}

}  // namespace

std::string FormatTimestamp(const LocalTime& time) {
  // The sign is written separately, so -90 gives "-01:30" with no minus on the minutes.
  const int offset = std::abs(time.utc_offset_minutes);
  char text[40];
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d%c%02d:%02d", time.year,
                time.month, time.day, time.hour, time.minute, time.second,
                time.utc_offset_minutes < 0 ? '-' : '+', offset / 60, offset % 60);
  return text;
}

std::string CurrentTimestamp() { return FormatTimestamp(LocalTimeAt(std::time(nullptr))); }

bool IsTimestamp(std::string_view text) {
  if (text.size() != kPattern.size()) {
    return false;
  }
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char want = kPattern[i];
    const char got = text[i];
    const bool fits = want == 'd'   ? got >= '0' && got <= '9'
                      : want == '+' ? got == '+' || got == '-'
                                    : got == want;
    if (!fits) {
      return false;
    }
  }
  const int year = Number(text, 0, 4);
  const int month = Number(text, 5, 2);
  const int day = Number(text, 8, 2);
  // The month is tested first because DaysInMonth would read outside its table for month 0 or 13.
  return month >= 1 && month <= 12 && day >= 1 && day <= DaysInMonth(year, month) &&
         Number(text, 11, 2) <= 23 && Number(text, 14, 2) <= 59 && Number(text, 17, 2) <= 60 &&
         Number(text, 20, 2) <= 23 && Number(text, 23, 2) <= 59;
}

}  // namespace history
