#pragma once

#include <string>

#include "core/decimal_digits.h"
#include "core/extended.h"

namespace core {

// General form with at most 15 significant digits: fixed notation from
// 0.0001 to 999999999999999, scientific ("1E-5", "1.5E17") outside. At most
// 23 characters for any finite value ("-d.ddddddddddddddE-4932").
std::string FormatGeneral(Extended value);  // uses DecimalMark()
std::string FormatGeneral(Extended value, char decimal_mark);

// The layout half of FormatGeneral: sign, then scientific form when the point
// position is above 15 or below -3, fixed form otherwise; never trailing
// zeros after the mark.
std::string LayoutGeneral(const DecimalDigits& digits, char decimal_mark);

}  // namespace core
