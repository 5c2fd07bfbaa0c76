#pragma once

#include "tests/fuzz/decimal_text_reference.h"

namespace fuzz {

// Whether reading the parts overflows the extended range: the accumulated
// mantissa integer, or the scaled value when the scale is positive, beyond
// the largest finite value. kTooClose when rounding could decide either way.
enum class Overflow { kNo, kYes, kTooClose };
Overflow OverflowVerdict(const DecimalParts& parts);

// The value an accepted text must read as, from glibc's correctly rounded
// strtold: bit for bit where the reading is a single rounding (at most 19
// significant digits, scale within +-27), otherwise within the error that
// rounding at every digit and every scaling step can add.
struct ExpectedValue {
  long double value;
  long double tolerance;  // 0 means bit for bit
};
ExpectedValue ExpectedDecimalValue(const DecimalParts& parts);

}  // namespace fuzz
