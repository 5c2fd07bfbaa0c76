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
  try {
    core::LookupMolarMass(texts.element, values);
    core::ComputeContent(window, values);
  } catch (const core::Exception& error) {
    return {Outcome::Kind::kReported, core::WithFullStop(error.Message())};
  }
  const std::string& shown = window.ResultText();
  const bool content = !shown.empty() && shown != "Error";
  return {content ? Outcome::Kind::kContent : Outcome::Kind::kNoContent, shown};
}

}  // namespace cli
