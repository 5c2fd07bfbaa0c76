#pragma once

#include <string>

namespace fuzz {

// A non-negative decimal as 0.d1 d2 ... dk * 10^point, the digits without
// leading or trailing zeros; zero has no digits and point 0. Two equal
// numbers have equal fields.
struct DecimalNumber {
  std::string digits;
  int point = 0;

  friend bool operator==(const DecimalNumber&, const DecimalNumber&) = default;
};

// Drops leading zeros (moving the point) and trailing zeros.
DecimalNumber NormalDecimal(std::string digits, int point);

// "0.<digits>E<point>", for reports.
std::string DecimalText(const DecimalNumber& number);

}  // namespace fuzz
