#pragma once

#include <string_view>

namespace cli {

// The four texts of one calculation, as the window's controls would hold
// them: the element box, the mass field, the EDTA-volume field, the Vx field.
struct FieldTexts {
  std::string_view element;
  std::string_view mass;
  std::string_view edta;
  std::string_view vx;
};

}  // namespace cli
