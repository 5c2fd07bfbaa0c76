#pragma once

#include <optional>
#include <string>

#include "history/exact_fraction.h"
#include "history/fixed_decimal.h"

namespace history {

// A final result stated with its expanded uncertainty: U rounded to two
// significant digits and the result to the same decimal place, both half
// to even. A U that rounds up to a new digit (0.0996 to 0.10) keeps two
// significant digits, so the result goes to its new, shorter place.
struct StatedResult {
  FixedDecimal result;
  FixedDecimal uncertainty;
};

// None when U is 0 (a relative U at a content of 0): two significant
// digits of nothing cannot be stated.
std::optional<StatedResult> StateWithUncertainty(const ExactFraction& result,
                                                 const ExactFraction& uncertainty);

// "15.23 ± 0.21 % (k = 2)" with `mark`.
std::string StatedText(const StatedResult& stated, char mark);

}  // namespace history
