/*
 * Converts contents between decimal text and exact counts of hundredths, in integer arithmetic
 * throughout. Parsing moves one position through the text, gathers the digits without their mark,
 * and folds the mark's place and the exponent into a single power of ten, which is applied only at
 * the end. Formatting splits the count into whole percents and up to two fraction digits. No state
 * is kept between calls.
 */
#include "history/content_text.h"

#include <algorithm>
#include <cstddef>

namespace history {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Digits from `pos` on; returns how many.
std::size_t SkipDigits(std::string_view text, std::size_t& pos) {
  const std::size_t start = pos;
  while (pos < text.size() && IsDigit(text[pos])) {
    ++pos;
  }
  return pos - start;
}

constexpr std::size_t kMaxExponentDigits = 4;
// Hundredths below 10^19 fit in 64 unsigned bits; the calculation's own
// integer range, 2^63 hundredths, shown with 15 digits, stays under it.
constexpr int kMaxHundredthsDigits = 19;

}  // namespace

std::optional<Hundredths> ParseContentText(std::string_view text) {
  std::size_t pos = 0;
  const bool negative = pos < text.size() && text[pos] == '-';
  if (negative) {
    ++pos;
  }
  const std::size_t integer_start = pos;
  if (SkipDigits(text, pos) == 0) {
    return std::nullopt;
  }
  std::string digits(text.substr(integer_start, pos - integer_start));
  int scale = 2;  // the digits count hundredths times 10^scale
  if (pos < text.size() && text[pos] == '.') {
    const std::size_t fraction_start = ++pos;
    const std::size_t fraction_digits = SkipDigits(text, pos);
    if (fraction_digits == 0) {
      return std::nullopt;
    }
    digits.append(text.substr(fraction_start, fraction_digits));
    // Each fraction digit takes one power of ten away: "15.2" gives the digits 152 and scale 1, so
    // 1520 hundredths.
    scale -= static_cast<int>(fraction_digits);
  }
  if (pos < text.size() && text[pos] == 'E') {
    ++pos;
    const bool exponent_negative = pos < text.size() && text[pos] == '-';
    if (exponent_negative) {
      ++pos;
    }
    const std::size_t exponent_start = pos;
    const std::size_t exponent_digits = SkipDigits(text, pos);
    // Four digits hold the exponent to 9999, so the int below cannot overflow.
    if (exponent_digits == 0 || exponent_digits > kMaxExponentDigits) {
      return std::nullopt;
    }
    int exponent = 0;
    for (char c : text.substr(exponent_start, exponent_digits)) {
      exponent = exponent * 10 + (c - '0');
    }
    scale += exponent_negative ? -exponent : exponent;
  }
  if (pos != text.size()) {
    return std::nullopt;
  }

  // Without leading zeros the length shows the size of the value, and back() below never meets an
  // empty string, because the first digit is not zero. Text with zeros alone, "-0" included,
  // becomes zero without a sign.
  digits.erase(0, std::min(digits.find_first_not_of('0'), digits.size()));
  if (digits.empty()) {
    return Hundredths{};
  }
  while (scale < 0) {
    if (digits.back() != '0') {
      return std::nullopt;  // a fraction of a hundredth
    }
    digits.pop_back();
    ++scale;
  }
  // Checked before the zeros are appended, so a huge exponent never builds a long string. "1E16"
  // has 1 digit and scale 18, which passes at 19; "1E17" makes 20 and is refused.
  if (static_cast<int>(digits.size()) + scale > kMaxHundredthsDigits) {
    return std::nullopt;
  }
  digits.append(static_cast<std::size_t>(scale), '0');
  Hundredths value{negative, 0};
  for (char c : digits) {
    value.magnitude = value.magnitude * 10 + static_cast<std::uint64_t>(c - '0');
  }
  return value;
}

Hundredths HundredthsOf(std::int64_t count) {
  // Negated in unsigned arithmetic, so that the lowest count has a magnitude too.
  const auto magnitude = static_cast<std::uint64_t>(count);
  return count < 0 ? Hundredths{true, 0 - magnitude} : Hundredths{false, magnitude};
}

std::string ContentText(Hundredths content, char mark) {
  std::string text = content.negative ? "-" : "";
  text += std::to_string(content.magnitude / 100);
  const std::uint64_t fraction = content.magnitude % 100;
  if (fraction != 0) {
    text += mark;
    text += static_cast<char>('0' + fraction / 10);
    // The tens digit is written even when it is 0: 1505 gives "15.05" with a point as the mark,
    // while 1520 gives "15.2".
    if (fraction % 10 != 0) text += static_cast<char>('0' + fraction % 10);
  }
  return text;
}

}  // namespace history
