/*
 * Brings digit strings to one normal form, so that equal values compare equal, and prints them.
 */
#include "tests/fuzz/decimal_number.h"

#include <utility>

namespace fuzz {

DecimalNumber NormalDecimal(std::string digits, int point) {
  const auto first = digits.find_first_not_of('0');
  if (first == std::string::npos) {
    return {};
  }
  digits.erase(0, first);
  digits.erase(digits.find_last_not_of('0') + 1);
  // "00120" with point 3 becomes "12" with point 1.
  return {std::move(digits), point - static_cast<int>(first)};
}

std::string DecimalText(const DecimalNumber& number) {
  return "0." + number.digits + "E" + std::to_string(number.point);
}

}  // namespace fuzz
