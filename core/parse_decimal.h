#pragma once

#include <string_view>

#include "core/extended.h"

namespace core {

// Reads a whole field text as a decimal number: blanks, optional sign,
// digits, optional mark and digits, optional exponent, blanks. Throws
// EConvertError "'<text>' is not a valid floating point value" for any other
// text and for a value beyond the extended range.
Extended ParseDecimal(std::string_view text);  // uses DecimalMark()
Extended ParseDecimal(std::string_view text, char decimal_mark);

}  // namespace core
