/*
 * Turns recorded exception flags into thrown errors, testing invalid, then zero divide, then
 * overflow, so the first one set wins.
 */
#include "core/fp_faults.h"

#include "core/errors.h"

namespace core {

void RaiseUnmaskedFaults(const FpEnv& env) {
  if (env.Raised(kFpInvalid)) throw EInvalidOp("Invalid floating point operation");
  if (env.Raised(kFpZeroDivide)) throw EZeroDivide("Floating point division by zero");
  if (env.Raised(kFpOverflow)) throw EOverflow("Floating point overflow");
}

}  // namespace core
