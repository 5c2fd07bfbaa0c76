/*
 * Narrows a view of the text part by part and gives up at the first part that breaks the grammar.
 * The sign comes off first, then the exponent is split off and judged, and the mantissa is divided
 * at the mark last. No digits are copied, so the text must outlive the result.
 */
#include "tests/fuzz/decimal_text_reference.h"

#include <algorithm>
#include <charconv>

namespace fuzz {

namespace {

// True for an empty view, so "1E" passes with exponent 0 and "5." with no fraction.
bool AllDigits(std::string_view s) {
  return std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Digits without their leading zeros, as a number when it has at most four
// digits.
std::optional<int> SmallNumber(std::string_view digits) {
  const auto first = digits.find_first_not_of('0');
  if (first == std::string_view::npos) {
    return 0;
  }
  digits.remove_prefix(first);
  if (digits.size() > 4) {
    return std::nullopt;
  }
  int value = 0;
  std::from_chars(digits.data(), digits.data() + digits.size(), value);
  return value;
}

// Exponent digits are taken one at a time only while the value read so far is
// below 500, so every digit but the last must follow a value below 500.
std::optional<int> ExponentValue(std::string_view digits) {
  // "4999" passes because 499 precedes its last digit; "5000" is refused because 500 does. Leading
  // zeros don't count towards the limit.
  if (digits.size() > 1) {
    const std::optional<int> before_last = SmallNumber(digits.substr(0, digits.size() - 1));
    if (!before_last || *before_last >= 500) {
      return std::nullopt;
    }
  }
  return SmallNumber(digits);
}

// Removes at most one sign; a second one, as in "--5", stays in the view and fails the digit
// check.
std::optional<bool> TakeSign(std::string_view& s) {
  if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
    const bool negative = s.front() == '-';
    s.remove_prefix(1);
    return negative;
  }
  return std::nullopt;
}

}  // namespace

std::optional<DecimalParts> RecogniseDecimal(std::string_view text, char mark) {
  const auto first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) {
    return std::nullopt;
  }
  const auto last = text.find_last_not_of(' ');
  std::string_view number = text.substr(first, last - first + 1);

  DecimalParts parts;
  parts.negative = TakeSign(number).value_or(false);

  const auto letter = number.find_first_of("Ee");
  const std::string_view mantissa = number.substr(0, letter);
  if (letter != std::string_view::npos) {
    std::string_view exponent = number.substr(letter + 1);
    const bool exponent_negative = TakeSign(exponent).value_or(false);
    if (!AllDigits(exponent)) {
      return std::nullopt;
    }
    const std::optional<int> value = ExponentValue(exponent);
    if (!value) {
      return std::nullopt;
    }
    parts.exponent = exponent_negative ? -*value : *value;
  }

  // Refuses "E5" and a bare "-", while a lone mark gets through with both digit views empty.
  if (mantissa.empty()) {
    return std::nullopt;
  }
  // Splits at the first mark only, so a second one lands in the fraction and fails the digit
  // check.
  const auto at = mantissa.find(mark);
  parts.integer_digits = mantissa.substr(0, at);
  if (at != std::string_view::npos) {
    parts.fraction_digits = mantissa.substr(at + 1);
  }
  if (!AllDigits(parts.integer_digits) || !AllDigits(parts.fraction_digits)) {
    return std::nullopt;
  }
  return parts;
}

}  // namespace fuzz
