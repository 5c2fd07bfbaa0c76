/*
 * Reads a formatted number strictly from front to back, then judges it as a whole. ReadGeneralText
 * shortens its view with Take and TakeDigits as it passes sign, integer digits, mark, fraction and
 * exponent, and the first broken rule ends the reading through Problem. Only a text consumed
 * completely reaches the checks on digit count and on the choice between fixed and scientific
 * form.
 */
#include "tests/fuzz/general_text_reader.h"

#include <algorithm>
#include <charconv>

namespace fuzz {

namespace {

constexpr int kMaxSignificant = 15;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Removes the leading digits from the caller's view and returns them, empty if there are none.
std::string_view TakeDigits(std::string_view& text) {
  std::size_t count = 0;
  while (count < text.size() && IsDigit(text[count])) {
    ++count;
  }
  const std::string_view digits = text.substr(0, count);
  text.remove_prefix(count);
  return digits;
}

bool Take(std::string_view& text, char c) {
  if (!text.empty() && text.front() == c) {
    text.remove_prefix(1);
    return true;
  }
  return false;
}

// Fields read before the failure are kept and later ones hold their defaults, so callers must test
// problem first.
GeneralText Problem(GeneralText read, const char* problem) {
  read.problem = problem;
  return read;
}

}  // namespace

GeneralText ReadGeneralText(std::string_view text, char mark) {
  GeneralText read;
  read.negative = Take(text, '-');
  const std::string_view integer = TakeDigits(text);
  if (integer.empty()) {
    return Problem(read, "no integer digit");
  }
  if (Take(text, mark)) {
    const std::string_view fraction = TakeDigits(text);
    if (fraction.empty()) {
      return Problem(read, "a mark without digits after it");
    }
    if (fraction.back() == '0') {
      return Problem(read, "trailing zero after the mark");
    }
    read.fraction_digits = fraction;
  }
  read.scientific = Take(text, 'E');
  if (read.scientific) {
    const bool exponent_negative = Take(text, '-');
    const std::string_view exponent = TakeDigits(text);
    if (exponent.empty() || exponent.front() == '0') {
      return Problem(read, "exponent missing or with a leading zero");
    }
    // An exponent too large for int leaves read.exponent at 0.
    std::from_chars(exponent.data(), exponent.data() + exponent.size(), read.exponent);
    if (exponent_negative) {
      read.exponent = -read.exponent;
    }
    if (integer.size() != 1 || integer.front() == '0') {
      return Problem(read, "scientific form needs one non-zero integer digit");
    }
  } else if (integer.size() > 1 && integer.front() == '0') {
    return Problem(read, "leading zero");
  }
  if (!text.empty()) {
    return Problem(read, "characters after the number");
  }

  std::string digits(integer);
  digits += read.fraction_digits;
  // Leading zeros do not count: "0.00123" gives "000123", 6 - 3 = 3 significant digits. For all
  // zeros the search returns npos, and min turns the count into 0.
  if (digits.size() - std::min(digits.find_first_not_of('0'), digits.size()) > kMaxSignificant) {
    return Problem(read, "more than 15 significant digits");
  }
  read.number = NormalDecimal(digits, static_cast<int>(integer.size()) + read.exponent);
  const int point = read.number.point;
  // 1E15 has point 1 + 15 = 16 and needs the scientific form, as does 1E-5 with point -4. 1E-4 has
  // point -3 and must be written fixed. Zero has no digits and is exempt.
  const bool needs_scientific = !read.number.digits.empty() && (point > 15 || point < -3);
  if (read.scientific != needs_scientific) {
    return Problem(read, needs_scientific ? "fixed form outside 1E-4 to 1E15"
                                          : "scientific form inside 1E-4 to 1E15");
  }
  return read;
}

}  // namespace fuzz
