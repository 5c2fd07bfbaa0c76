#pragma once

#include "core/extended.h"

namespace core {

// x * 10^n through the three power-of-ten tables, each product or quotient
// rounded to extended precision. n must be below 5120; for n <= -5120 the
// result is zero.
Extended ScaleByPowerOfTen(Extended x, int n, FpEnv& env);

}  // namespace core
