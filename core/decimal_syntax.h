#pragma once

#include <string_view>

namespace core {

// What the syntax scan of a decimal text found, before any arithmetic. The
// digit views point into the scanned text; the other fields mean nothing
// when ok is false.
struct DecimalSyntax {
  bool ok = false;
  bool negative = false;
  std::string_view integer_digits;
  std::string_view fraction_digits;
  int exponent = 0;  // signed; its magnitude stays below 5000
};

// Reads blanks (spaces only), an optional sign, digits, an optional mark and
// digits, an optional exponent letter with optional sign and digits, blanks.
// At least one digit or the mark must come before the exponent. Exponent
// digits stop at the first value of 500 or more, so a longer exponent leaves
// a digit unread and the text fails.
DecimalSyntax ScanDecimal(std::string_view text, char decimal_mark);

}  // namespace core
