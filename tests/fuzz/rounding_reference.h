#pragma once

#include "tests/fuzz/decimal_number.h"

namespace fuzz {

// The texts FormatGeneral may give for a finite positive double, as decimal
// numbers: its value rounded to 15 significant digits down or up.
//
// FormatGeneral rounds half up on an 18-digit integer that its extended
// arithmetic forms with at most five roundings at 64-bit precision, so that
// integer lies within 0.4 of the exact value scaled to 18 digits. Where the
// exact digits from the sixteenth on read 499.9 or more, only up is right (an
// exact tie goes up); at 499.1 or less only down; in between, the 18-digit
// rounding itself may go either way, so both are legitimate.
struct RoundedCandidates {
  DecimalNumber down;
  DecimalNumber up;
  bool down_allowed = false;
  bool up_allowed = false;
};
RoundedCandidates RoundTo15Digits(double magnitude);

}  // namespace fuzz
