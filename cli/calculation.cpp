/*
 * Runs one calculation on an in-memory window and turns what the window shows, or the core error
 * that was thrown, into an Outcome.
 */
#include "cli/calculation.h"

#include "cli/field_window.h"
#include "core/content_calculation.h"
#include "core/element_table.h"
#include "core/errors.h"
#include "core/full_stop.h"
#include "core/working_values.h"

namespace cli {

Outcome Calculate(const FieldTexts& texts) {
  core::WorkingValues values;  // fresh, so no earlier calculation leaks in
  FieldWindow window(texts);
  core::ContentOutcome shown;
  try {
    // The lookup has to come first: ComputeContent reads values.MolarMass but does not set it.
    core::LookupMolarMass(texts.element, values);
    shown = core::ComputeContent(window, values);
  } catch (const core::Exception& error) {
    return {Outcome::Kind::kReported, core::WithFullStop(error.Message())};
  }
  if (shown.kind == core::ContentOutcome::Kind::kContent) {
    return {Outcome::Kind::kContent, window.ResultText(), shown.hundredths};
  }
  return {Outcome::Kind::kNoContent, window.ResultText()};
}

}  // namespace cli
