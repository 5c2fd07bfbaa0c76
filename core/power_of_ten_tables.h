#pragma once

#include <array>

#include "core/extended.h"

namespace core {

// Each entry is the extended value nearest to its power of ten (ties to
// even), so 10^0 to 10^27 are exact and the higher ones rounded once.
extern const std::array<Extended, 32> kTenToUnits;       // 10^0 .. 10^31
extern const std::array<Extended, 15> kTenToThirtyTwos;  // 10^32, 10^64, .. 10^480
extern const std::array<Extended, 9> kTenToFiveTwelves;  // 10^512, 10^1024, .. 10^4608

}  // namespace core
