#pragma once

#include <optional>
#include <string_view>

namespace fuzz {

// The parts of a text that the decimal grammar accepts. The digit views point
// into the text.
struct DecimalParts {
  bool negative = false;
  std::string_view integer_digits;
  std::string_view fraction_digits;
  int exponent = 0;  // signed, |exponent| <= 4999
};

// A second reader of the decimal grammar, built differently from the core's
// left-to-right scan so that the two can check each other: the blanks are cut
// from both ends, and what remains is split at the sign, the exponent letter
// and the mark. Empty when the text is not a number in that grammar.
std::optional<DecimalParts> RecogniseDecimal(std::string_view text, char mark);

}  // namespace fuzz
