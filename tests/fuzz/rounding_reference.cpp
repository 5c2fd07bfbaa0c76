#include "tests/fuzz/rounding_reference.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace fuzz {

namespace {

constexpr int kKept = 15;
constexpr int kShown = 40;  // far beyond the band around the halfway point

// Adds one unit in the last place; a carry out of the first digit makes the
// string one digit longer.
std::string Increment(std::string digits) {
  for (auto digit = digits.rbegin(); digit != digits.rend(); ++digit) {
    if (*digit != '9') {
      ++*digit;
      return digits;
    }
    *digit = '0';
  }
  return "1" + digits;
}

}  // namespace

RoundedCandidates RoundTo15Digits(double magnitude) {
  // glibc prints the exact binary value correctly rounded to any number of
  // digits: "d.ddd...e+XXX".
  char text[80];
  std::snprintf(text, sizeof text, "%.*e", kShown - 1, magnitude);
  const std::string printed(text);
  const auto e = printed.find('e');
  const std::string digits = printed.substr(0, 1) + printed.substr(2, e - 2);
  const int point = std::atoi(text + e + 1) + 1;

  const std::string head = digits.substr(0, kKept);
  const std::string tail = digits.substr(kKept);
  const std::string zeros(tail.size() - 4, '0');

  RoundedCandidates result;
  result.down = NormalDecimal(head, point);
  const std::string up = Increment(head);
  result.up = NormalDecimal(up, point + static_cast<int>(up.size() - head.size()));
  // Equal-length digit strings compare as their numbers do; the 18-digit
  // integer rounds up to ...500 only from 499.1 on, down to ...499 only
  // below 499.9.
  result.down_allowed = tail < "4999" + zeros;
  result.up_allowed = tail > "4991" + zeros;
  return result;
}

}  // namespace fuzz
