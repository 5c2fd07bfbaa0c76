#pragma once

#include <cstdint>
#include <string>

#include "cli/field_texts.h"
#include "core/correction_factor.h"

namespace cli {

struct Outcome {
  enum class Kind {
    kContent,    // the result field shows a content such as "15.2%"
    kNoContent,  // it shows "Error"
    kReported,   // an error the window would report in its box
  };
  Kind kind;
  std::string text;  // the result field's text, or the error report's text
  // The content shown, in whole hundredths of a percent; 0 unless kContent.
  std::int64_t hundredths = 0;
};

// One press of "Okey" from a fresh start: the element lookup, then the
// content calculation, on a window holding the given texts, with the EDTA
// solution's factor when one is given.
Outcome Calculate(const FieldTexts& texts, const core::CorrectionFactor& factor = {});

// Why a factor's text was refused, with the range in the decimal mark in use.
std::string FactorProblem(std::string_view text);

}  // namespace cli
