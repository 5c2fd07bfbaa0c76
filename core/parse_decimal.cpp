#include "core/parse_decimal.h"

#include <string>
#include <utility>

#include "core/decimal_mark.h"
#include "core/decimal_syntax.h"
#include "core/decimal_value.h"
#include "core/errors.h"

namespace core {

namespace {

// The message quotes the field's whole text, blanks and all, however long.
[[noreturn]] void ThrowNotANumber(std::string_view text) {
  std::string message;
  message.reserve(text.size() + 40);
  message += '\'';
  message += text;
  message += "' is not a valid floating point value";
  throw EConvertError(std::move(message));
}

}  // namespace

Extended ParseDecimal(std::string_view text) { return ParseDecimal(text, DecimalMark()); }

// The flags live in a local environment, so neither outcome leaves any
// floating-point state behind; only overflow decides anything.
Extended ParseDecimal(std::string_view text, char decimal_mark) {
  const DecimalSyntax syntax = ScanDecimal(text, decimal_mark);
  if (!syntax.ok) {
    ThrowNotANumber(text);
  }
  FpEnv env;
  const Extended value = DecimalValue(syntax, env);
  if (env.Raised(kFpOverflow)) {
    ThrowNotANumber(text);
  }
  return value;
}

}  // namespace core
