/*
 * Runs one calculation without a real window: the texts go into a FieldWindow, the core works on
 * it, and the outcome is read back from its result text. A core::Exception becomes a kReported
 * outcome here, so a batch can go on to its next line.
 */
#include "cli/calculation.h"

#include "cli/field_window.h"
#include "core/content_calculation.h"
#include "core/decimal_mark.h"
#include "core/element_table.h"
#include "core/errors.h"
#include "core/full_stop.h"
#include "core/working_values.h"

namespace cli {

Outcome Calculate(const FieldTexts& texts, const core::CorrectionFactor& factor) {
  core::WorkingValues values;  // fresh, so no earlier calculation leaks in
  FieldWindow window(texts);
  core::ContentOutcome shown;
  try {
    core::LookupMolarMass(texts.element, values);
    shown = core::ComputeContent(window, values, factor);
  } catch (const core::Exception& error) {
    return {Outcome::Kind::kReported, core::WithFullStop(error.Message())};
  }
  if (shown.kind == core::ContentOutcome::Kind::kContent) {
    return {Outcome::Kind::kContent, window.ResultText(), shown.hundredths};
  }
  return {Outcome::Kind::kNoContent, window.ResultText()};
}

std::string FactorProblem(std::string_view text) {
  // With ',' as the mark the range reads 0,8 to 1,2.
  const char mark = core::DecimalMark();
  return "the factor K must be a number from 0" + std::string(1, mark) + "8 to 1" +
         std::string(1, mark) + "2, not '" + std::string(text) + "'";
}

}  // namespace cli
