#pragma once

#include <functional>

namespace ui {

// Runs one handler's hand-over. An error the calculation raises ends the
// hand-over there and is reported by the shell; the loop then goes on.
// Returns false when an error was reported.
bool Dispatch(const std::function<void()>& hand_over);

}  // namespace ui
