#pragma once

#include "core/decimal_syntax.h"
#include "core/extended.h"

namespace core {

// The value of a scanned decimal text: every mantissa digit accumulated as
// value * 10 + digit, each operation rounded to extended precision, then
// scaled by 10^(exponent - fraction digits) and given the text's sign. The
// flags of every step land in env; a raised overflow means the text must be
// rejected.
Extended DecimalValue(const DecimalSyntax& syntax, FpEnv& env);

}  // namespace core
