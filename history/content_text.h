#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace history {

// A content as an exact signed count of hundredths of a percent. The
// calculation shows only whole hundredths; the statistics work on these
// integers, never on binary fractions.
struct Hundredths {
  bool negative = false;  // never set for zero
  std::uint64_t magnitude = 0;
  friend bool operator==(const Hundredths&, const Hundredths&) = default;
};

// Reads a content text as the history keeps it: the calculation's general
// form with "." as the mark ("15.2", "0.45", "5", "9.22337203685478E16",
// "-2.5"), that is an optional "-", digits, optionally "." and digits,
// optionally "E", an optional "-" and up to 4 digits. Anything else, or a
// value that is no whole number of hundredths or is 10^17 % or more in
// magnitude, gives nothing.
std::optional<Hundredths> ParseContentText(std::string_view text);

// The calculation's count of hundredths.
Hundredths HundredthsOf(std::int64_t count);

// The content as a text with `mark` between the percent and the hundredths,
// with no trailing zeros, as the calculation shows contents below 100 %:
// 1520 → "15,2", 500 → "5", 45 → "0,45".
std::string ContentText(Hundredths content, char mark);

}  // namespace history
