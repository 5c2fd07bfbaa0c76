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

// The kept content text shown with `mark` ("15.2" → "15,2").
std::string ContentWithMark(std::string_view kept, char mark);

// The content as the window shows it with `mark`, turned into the kept form.
// The mark is never a digit, "-" or "E", so every one of it is the mark.
std::string KeptContent(std::string_view shown, char mark);

}  // namespace history
