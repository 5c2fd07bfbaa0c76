#pragma once

#include <functional>

namespace ui {

// Runs one handler's hand-over. Any error it raises, the calculation's or
// another, ends the hand-over there and is reported by the shell, so that
// none unwinds through Qt's event code; the loop then goes on. Returns
// false when an error was reported.
bool Dispatch(const std::function<void()>& hand_over);

}  // namespace ui
