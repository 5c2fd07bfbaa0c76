#pragma once

#include <optional>

namespace cli {

// Loads the process-wide decimal mark: the given character when there is
// one, the numeric locale's mark otherwise, as the window does at start-up.
void ChooseDecimalMark(std::optional<char> mark);

}  // namespace cli
