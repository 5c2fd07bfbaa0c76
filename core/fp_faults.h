#pragma once

#include "core/extended.h"

namespace core {

// The calculation runs with invalid operation, division by zero and overflow
// unmasked: a step whose flags contain one of them raises the matching error
// (EInvalidOp, EZeroDivide, EOverflow) with its fixed message. Underflow and
// inexact stay masked.
void RaiseUnmaskedFaults(const FpEnv& env);

}  // namespace core
