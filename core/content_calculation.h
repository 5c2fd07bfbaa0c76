#pragma once

#include <string_view>

#include "core/content_outcome.h"
#include "core/content_window.h"
#include "core/correction_factor.h"
#include "core/working_values.h"

namespace core {

// One press of "Okey": heading, read Edit3/Edit2/Edit1, guard, formula in
// extended precision, result text, clear. Errors (EConvertError, EOverflow,
// EInvalidOp) leave at the step where they arise, keeping what was stored,
// after emptying the result field.
// The formula multiplies by the EDTA solution's factor right after 7.6 when
// one is set; without one it runs exactly as it always has.
// Returns what the result field was given, typed.
ContentOutcome ComputeContent(ContentWindow& window, WorkingValues& values,
                              const CorrectionFactor& factor = {});

// The mass field's exit: converts its text and stores it in SampleMass.
void StoreSampleMass(std::string_view text, WorkingValues& values);

}  // namespace core
