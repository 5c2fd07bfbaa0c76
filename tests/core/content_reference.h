#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace content_reference {

// What a press must show, worked out with exact rational arithmetic that
// rounds explicitly after every step, the way the calculation is defined:
// each field read to the nearest 64-bit significand, then to the nearest
// double; every operation of the formula rounded to a 64-bit significand,
// ties to even; the scaled value rounded to an integer, ties to even.
// Written apart from the core's soft float, with none of its code.
struct Expected {
  enum class Kind {
    kContent,    // 0 < hundredths < 10000: the content is shown
    kNoContent,  // "Error" without a close: a content of 0 or of 100 % or more
    kClose,      // the product of the four values is not positive
    kInvalid,    // the scaled value is 2^63 or more
  };
  Kind kind = Kind::kNoContent;
  std::int64_t hundredths = 0;  // for kContent and kNoContent
  // The scaled value lies exactly halfway between two integers.
  bool tie = false;
};

// Field texts in the plain grammar [-]digits[mark digits][e[-]digits]; the
// factor is left out when empty. The molar mass is the element's double.
Expected ExpectedPress(std::string_view mass, std::string_view edta, std::string_view vx,
                       double molar_mass, std::optional<std::string_view> factor, char mark);

// The result field's text for a shown content: the hundredths as a decimal
// without trailing zeros, then "%".
std::string ContentText(std::int64_t hundredths, char mark);

}  // namespace content_reference
