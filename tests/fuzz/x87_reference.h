#pragma once

#include <cfenv>

#include "core/extended.h"

namespace fuzz {

// The exception flags that both the soft type and the x87 unit report, at
// the same bit positions.
inline constexpr int kTrackedFlags =
    FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW | FE_UNDERFLOW | FE_INEXACT;

// Runs one hardware operation with cleared flags and reads them back at
// once. The operation reads volatile operands and the result is stored to a
// volatile, so the compiler can neither fold it nor move it past the flag
// calls.
template <typename Result, typename Op>
Result OnHardware(Op op, int& flags) {
  std::feclearexcept(FE_ALL_EXCEPT);
  volatile Result result = op();
  flags = std::fetestexcept(kTrackedFlags);
  return result;
}

}  // namespace fuzz
