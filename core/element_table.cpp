#include "core/element_table.h"

namespace core {

const std::array<std::string_view, 25> ElementChoices = {
    "none", "Be", "Mg", "Ca", "Sr", "Ba", "Sc", "Y",  "Ce", "Eu", "Tb", "Sm", "Nd",
    "Gd",   "Er", "Lu", "La", "Pb", "Ni", "Cu", "Zn", "Ho", "Dy", "Fe", "Co"};

// Rounded laboratory figures, not standard atomic weights.
const std::array<ElementRow, 20> ElementTable = {{
    {"Eu", 152}, {"Tb", 159},   {"Ba", 137}, {"Ce", 140}, {"Nd", 144}, {"Er", 167},   {"La", 139},
    {"Lu", 175}, {"Sr", 87.6},  {"Ca", 40},  {"Mg", 24},  {"Be", 9},   {"Zn", 65.4},  {"Cu", 64},
    {"Pb", 207}, {"Cd", 112.4}, {"Co", 59},  {"Fe", 56},  {"Ho", 165}, {"Dy", 162.5},
}};

void LookupMolarMass(std::string_view element_text, WorkingValues& values) {
  // Exact, case-sensitive, untrimmed. An unknown text clears the mass so the
  // next press cannot report one element's content under another's name.
  values.MolarMass = 0;
  for (const ElementRow& row : ElementTable) {
    if (row.symbol == element_text) values.MolarMass = row.molar_mass;
  }
}

}  // namespace core
