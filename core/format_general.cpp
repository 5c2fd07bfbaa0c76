#include "core/format_general.h"

#include <cstddef>

#include "core/decimal_mark.h"

namespace core {

namespace {

// Worst case: a sign, 15 digits, the mark, the exponent letter, its sign and
// the exponent's digits. Finite extended values need at most 4 exponent
// digits, "-d.ddddddddddddddE-4932", 23 characters; the buffer takes the 10
// digits of any int point position, 29.
constexpr std::size_t kMaxTextLength = 29;

class TextBuffer {
 public:
  void Put(char c) { text_[length_++] = c; }
  void Put(const char* begin, const char* end) {
    while (begin != end) {
      Put(*begin++);
    }
  }
  void PutRepeated(char c, int times) {
    for (int i = 0; i < times; ++i) {
      Put(c);
    }
  }
  void PutUnsigned(unsigned value) {
    char reversed[10];
    int count = 0;
    do {
      reversed[count++] = static_cast<char>('0' + value % 10);
      value /= 10;
    } while (value != 0);
    while (count > 0) {
      Put(reversed[--count]);
    }
  }
  std::string Text() const { return std::string(text_, length_); }

 private:
  char text_[kMaxTextLength];
  std::size_t length_ = 0;
};

// Largest point position written in fixed form, and the smallest.
constexpr int kLargestFixed = 15;
constexpr int kSmallestFixed = -3;

}  // namespace

std::string LayoutGeneral(const DecimalDigits& digits, char decimal_mark) {
  TextBuffer out;
  const char* const first = digits.digits.data();
  const char* const last = first + digits.count;
  const int e = digits.exponent;
  if (digits.negative) {
    out.Put('-');
  }
  if (e > kLargestFixed || e < kSmallestFixed) {
    out.Put(*first);
    if (digits.count > 1) {
      out.Put(decimal_mark);
      out.Put(first + 1, last);
    }
    out.Put('E');
    const auto shifted = static_cast<unsigned>(e) - 1u;  // e - 1 without overflow
    if (e < 1) {
      out.Put('-');
      out.PutUnsigned(0u - shifted);
    } else {
      out.PutUnsigned(shifted);
    }
  } else if (e <= 0) {
    out.Put('0');
    if (digits.count > 0) {
      out.Put(decimal_mark);
      out.PutRepeated('0', -e);
      out.Put(first, last);
    }
  } else if (digits.count <= e) {
    out.Put(first, last);
    out.PutRepeated('0', e - digits.count);
  } else {
    out.Put(first, first + e);
    out.Put(decimal_mark);
    out.Put(first + e, last);
  }
  return out.Text();
}

std::string FormatGeneral(Extended value) { return FormatGeneral(value, DecimalMark()); }

// Infinities and NaNs never reach this from the calculation; they get the
// plain names rather than digits of a meaningless scaling.
std::string FormatGeneral(Extended value, char decimal_mark) {
  if (value.IsNaN()) {
    return "NAN";
  }
  if (value.IsInf()) {
    return value.Sign() ? "-INF" : "INF";
  }
  return LayoutGeneral(ToDecimalDigits(value), decimal_mark);
}

}  // namespace core
