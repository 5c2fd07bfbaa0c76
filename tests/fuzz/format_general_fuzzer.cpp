// FormatGeneral on arbitrary finite doubles: eight bytes of the double, then
// a byte ',' for the comma as decimal mark (anything else, or nothing, gives
// the point). The text must keep the layout rules, say the double's value
// rounded to 15 significant digits, and read back with ParseDecimal to that
// decimal value.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/errors.h"
#include "core/extended.h"
#include "core/format_general.h"
#include "core/parse_decimal.h"
#include "tests/core/conversion_test_support.h"
#include "tests/fuzz/general_text_reader.h"
#include "tests/fuzz/rounding_reference.h"

static_assert(conversion_test::kHostHasX87LongDouble, "the reference needs the x87 long double");

namespace {

[[noreturn]] void Fail(const char* what, double value, const std::string& text) {
  std::fprintf(stderr, "%s\nvalue %a (%.17g), text '%s'\n", what, value, value, text.c_str());
  std::abort();
}

void CheckDigits(const fuzz::GeneralText& read, double value, const std::string& text) {
  if (value == 0) {
    if (text != "0") {
      Fail("zero must print as 0", value, text);
    }
    return;
  }
  if (read.negative != std::signbit(value)) {
    Fail("sign differs from the value's", value, text);
  }
  const fuzz::RoundedCandidates rounded = fuzz::RoundTo15Digits(std::fabs(value));
  const bool is_down = rounded.down_allowed && read.number == rounded.down;
  const bool is_up = rounded.up_allowed && read.number == rounded.up;
  if (!is_down && !is_up) {
    std::fprintf(stderr, "read %s; down %s%s, up %s%s\n", fuzz::DecimalText(read.number).c_str(),
                 fuzz::DecimalText(rounded.down).c_str(), rounded.down_allowed ? "" : " (wrong)",
                 fuzz::DecimalText(rounded.up).c_str(), rounded.up_allowed ? "" : " (wrong)");
    Fail("digits are not the value rounded to 15 significant digits", value, text);
  }
}

// The text's decimal value through glibc, correctly rounded to extended.
long double HostValue(std::string text, char mark) {
  for (char& c : text) {
    if (c == mark) {
      c = '.';
    }
  }
  return std::strtold(text.c_str(), nullptr);
}

// At most 15 digits and a scale within +-27 read back in one rounding, so bit
// for bit; a larger scale takes up to three rounded table entries and three
// rounded operations.
void CheckReadBack(const fuzz::GeneralText& read, double value, const std::string& text,
                   char mark) {
  core::Extended parsed;
  try {
    parsed = core::ParseDecimal(text, mark);
  } catch (const core::EConvertError&) {
    Fail("ParseDecimal rejects the text", value, text);
  }
  const long double want = HostValue(text, mark);
  const int scale = read.exponent - static_cast<int>(read.fraction_digits.size());
  if (scale >= -27 && scale <= 27) {
    if (parsed != conversion_test::FromHostLongDouble(want)) {
      Fail("reads back to another value than the decimal it says", value, text);
    }
    return;
  }
  const long double got = conversion_test::ToHostLongDouble(parsed);
  if (!(std::fabs(got - want) <= std::ldexp(std::fabs(want), -60))) {
    Fail("reads back too far from the decimal it says", value, text);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < sizeof(double)) {
    return 0;
  }
  double value = 0;
  std::memcpy(&value, data, sizeof value);
  if (!std::isfinite(value)) {
    return 0;
  }
  const char mark = size > sizeof(double) && data[sizeof(double)] == ',' ? ',' : '.';

  core::FpEnv env;
  const std::string text = core::FormatGeneral(core::FromDouble(value, env), mark);
  const fuzz::GeneralText read = fuzz::ReadGeneralText(text, mark);
  if (!read.problem.empty()) {
    Fail(read.problem.c_str(), value, text);
  }
  CheckDigits(read, value, text);
  CheckReadBack(read, value, text, mark);
  return 0;
}
