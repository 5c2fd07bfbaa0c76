#include "ui/hints/hint_timing.h"

namespace ui {

int HintTiming::PointerOver(const void* control) {
  if (control == nullptr) return Cancel();
  if (control != control_) {
    const int steps = Cancel();
    control_ = control;
    phase_ = Phase::kPausing;
    return steps | kStartPause;
  }
  // Until the hint has shown, every move restarts the pause; afterwards it
  // does not come back while the pointer stays inside.
  return phase_ == Phase::kPausing ? kStartPause : kNothing;
}

int HintTiming::PointerLeft(const void* control) {
  return control == control_ ? Cancel() : kNothing;
}

int HintTiming::PauseElapsed(bool may_show) {
  if (phase_ != Phase::kPausing || !may_show) return kNothing;
  phase_ = Phase::kShowing;
  return kShow;
}

int HintTiming::HidePauseElapsed() {
  if (phase_ != Phase::kShowing) return kNothing;
  phase_ = Phase::kSpent;
  return kHide;
}

int HintTiming::Cancel() {
  int steps = kNothing;
  if (phase_ == Phase::kPausing) steps |= kStopPause;
  if (phase_ == Phase::kShowing) steps |= kHide;
  control_ = nullptr;
  phase_ = Phase::kIdle;
  return steps;
}

}  // namespace ui
