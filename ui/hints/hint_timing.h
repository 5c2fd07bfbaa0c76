#pragma once

#include <cstdint>

namespace ui {

// When the hint of the control under the pointer shows and hides. Pure
// logic: each input returns what the caller must do with its two timers and
// the hint window.
class HintTiming {
 public:
  enum Step : std::uint8_t {
    kNothing = 0,
    kStartPause = 1,  // (re)start the pause before showing
    kStopPause = 2,
    kShow = 4,  // show the hint and start the hide pause
    kHide = 8,  // hide the hint and stop the hide pause
  };
  enum class Phase { kIdle, kPausing, kShowing, kSpent };

  // The pointer came onto or moved over `control`; nullptr is a place
  // without a hint.
  int PointerOver(const void* control);
  int PointerLeft(const void* control);
  // The pause has passed; `may_show` when the application is in the
  // foreground, the pointer still over the control and the hint not empty.
  int PauseElapsed(bool may_show);
  int HidePauseElapsed();
  // A click, key, wheel turn, menu command or deactivation.
  int Cancel();

  Phase CurrentPhase() const { return phase_; }
  const void* Control() const { return control_; }

 private:
  const void* control_ = nullptr;
  Phase phase_ = Phase::kIdle;
};

}  // namespace ui
