#pragma once

#include <array>
#include <string_view>

#include "core/working_values.h"

namespace core {

// The entries offered by the element box, in their order.
extern const std::array<std::string_view, 25> ElementChoices;

struct ElementRow {
  std::string_view symbol;
  double molar_mass;
};
extern const std::array<ElementRow, 20> ElementTable;

// Sets values.MolarMass from the row whose symbol equals the text exactly;
// a text that matches no row sets it to 0, so a stale element never lingers.
void LookupMolarMass(std::string_view element_text, WorkingValues& values);

}  // namespace core
