// ParseDecimal on arbitrary bytes. A first byte ',' makes the comma the
// decimal mark, any other the point; the rest is the field text. The core must accept exactly the
// texts that the grammar and the extended range allow, give their values, and quote the whole text
// when it rejects one.
#include <cfenv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "core/errors.h"
#include "core/extended.h"
#include "core/parse_decimal.h"
#include "tests/core/conversion_test_support.h"
#include "tests/fuzz/decimal_text_reference.h"
#include "tests/fuzz/decimal_value_reference.h"

static_assert(conversion_test::kHostHasX87LongDouble, "the reference needs the x87 long double");

namespace {

// The text with every byte outside printable ASCII escaped, so that the
// report shows what the input really held.
[[noreturn]] void Fail(const char* what, std::string_view text, char mark) {
  std::fprintf(stderr, "%s\nmark '%c', text (%zu bytes) '", what, mark, text.size());
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte < 0x7F && byte != '\\') {
      std::fputc(byte, stderr);
    } else {
      std::fprintf(stderr, "\\x%02X", byte);
    }
  }
  std::fputs("'\n", stderr);
  std::abort();
}

void CheckValue(core::Extended got, const fuzz::DecimalParts& parts, std::string_view text,
                char mark) {
  const fuzz::ExpectedValue expected = fuzz::ExpectedDecimalValue(parts);
  if (expected.tolerance == 0) {
    const core::Extended want = conversion_test::FromHostLongDouble(expected.value);
    if (got != want) {
      std::fprintf(stderr, "got %s, want %s\n", conversion_test::BitsText(got).c_str(),
                   conversion_test::BitsText(want).c_str());
      Fail("value is not the correctly rounded one", text, mark);
    }
    return;
  }
  const long double value = conversion_test::ToHostLongDouble(got);
  if (std::signbit(value) != parts.negative) {
    Fail("sign of the value differs from the text's", text, mark);
  }
  if (!(std::fabs(value - expected.value) <= expected.tolerance)) {
    std::fprintf(stderr, "got %.21Lg, want %.21Lg within %.3Lg\n", value, expected.value,
                 expected.tolerance);
    Fail("value is off", text, mark);
  }
}

void CheckRejection(const core::EConvertError& error, std::string_view text, char mark) {
  const std::string quoted = "'" + std::string(text) + "' is not a valid floating point value";
  if (error.Message() != quoted) {
    Fail("message does not quote the whole text", text, mark);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) {
    return 0;
  }
  const char mark = data[0] == ',' ? ',' : '.';
  const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);

  const std::optional<fuzz::DecimalParts> parts = fuzz::RecogniseDecimal(text, mark);
  const fuzz::Overflow overflow = parts ? fuzz::OverflowVerdict(*parts) : fuzz::Overflow::kNo;
  const bool must_accept = parts && overflow == fuzz::Overflow::kNo;
  const bool must_reject = !parts || overflow == fuzz::Overflow::kYes;

  std::optional<core::Extended> result;
  std::feclearexcept(FE_ALL_EXCEPT);
  try {
    result = core::ParseDecimal(text, mark);
  } catch (const core::EConvertError& error) {
    CheckRejection(error, text, mark);
  }
  // The scan runs on its own arithmetic and must leave the host's flags alone.
  if (std::fetestexcept(FE_ALL_EXCEPT) != 0) {
    Fail("a floating-point flag was left raised", text, mark);
  }

  if (result && must_reject) {
    Fail(parts ? "accepted a value beyond the extended range"
               : "accepted a text outside the grammar",
         text, mark);
  }
  if (!result && must_accept) {
    Fail("rejected a text that is a number in range", text, mark);
  }
  if (result && must_accept) {
    CheckValue(*result, *parts, text, mark);
  }
  return 0;
}
