#pragma once

#include <string>
#include <string_view>

#include "tests/fuzz/decimal_number.h"

namespace fuzz {

// What a FormatGeneral text says, read by the layout rules of the general
// form: an optional "-", then either the fixed form (integer digits without
// leading zeros, or "0" alone; optionally the mark and fraction digits) or
// the scientific form (one non-zero digit, optionally the mark and digits,
// "E", an optional "-", exponent digits without leading zeros). Digits after
// the mark never end in "0", and at most 15 digits are significant.
struct GeneralText {
  std::string problem;  // empty when the text keeps every rule
  bool negative = false;
  bool scientific = false;
  DecimalNumber number;
  std::string fraction_digits;  // as written, for the reading back
  int exponent = 0;             // as written, 0 in fixed form
};
GeneralText ReadGeneralText(std::string_view text, char mark);

}  // namespace fuzz
