#include "cli/decimal_mark_choice.h"

#include <string>

#include "core/decimal_mark.h"

namespace cli {

void ChooseDecimalMark(std::optional<char> mark) {
  // The override goes through the same loader as the locale, so the core's
  // one rule for what makes a mark applies to both.
  if (mark) core::SetDecimalSeparatorSource([c = *mark] { return std::string(1, c); });
  core::LoadDecimalMark();
}

}  // namespace cli
