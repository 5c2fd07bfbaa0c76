/*
 * Splits a decimal text in one left-to-right pass, with pos stepping over blanks, sign, mantissa
 * and exponent in turn. Only the exponent is converted; the mantissa digits are handed on as
 * views, so the text must outlive the result.
 */
#include "core/decimal_syntax.h"

#include <cstddef>

#include "core/digit_runs.h"

namespace core {

namespace {

// Once the exponent reaches this, one more digit would pass the range that
// the power-of-ten tables serve.
constexpr int kExponentStop = 500;

}  // namespace

DecimalSyntax ScanDecimal(std::string_view text, char decimal_mark) {
  DecimalSyntax syntax;
  const std::size_t end = text.size();
  std::size_t pos = 0;

  while (pos < end && text[pos] == ' ') {
    ++pos;
  }
  if (pos < end && (text[pos] == '+' || text[pos] == '-')) {
    syntax.negative = text[pos] == '-';
    ++pos;
  }

  const std::size_t mantissa_start = pos;
  pos = SkipDigits(text, pos);
  syntax.integer_digits = text.substr(mantissa_start, pos - mantissa_start);
  if (pos < end && text[pos] == decimal_mark) {
    const std::size_t fraction_start = ++pos;
    pos = SkipDigits(text, pos);
    syntax.fraction_digits = text.substr(fraction_start, pos - fraction_start);
  }
  // A lone mark has moved pos, so "." goes on as a mantissa without digits; "" and "-" return here
  // with ok still false.
  if (pos == mantissa_start) {
    return syntax;
  }

  if (pos < end && (text[pos] == 'E' || text[pos] == 'e')) {
    ++pos;
    bool exponent_negative = false;
    if (pos < end && (text[pos] == '+' || text[pos] == '-')) {
      exponent_negative = text[pos] == '-';
      ++pos;
    }
    int exponent = 0;
    // The limit is tested before each digit: 499 still takes one more, up to 4999, while 5000
    // stops at 500 and leaves a 0 that fails the end test.
    while (pos < end && IsDigit(text[pos]) && exponent < kExponentStop) {
      exponent = exponent * 10 + (text[pos] - '0');
      ++pos;
    }
    syntax.exponent = exponent_negative ? -exponent : exponent;
  }

  while (pos < end && text[pos] == ' ') {
    ++pos;
  }
  syntax.ok = pos == end;
  return syntax;
}

}  // namespace core
