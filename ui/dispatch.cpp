/*
 * Catches core::Exception, derived types included; an exception of another type passes on to the
 * caller.
 */
#include "ui/dispatch.h"

#include "core/errors.h"
#include "ui/application.h"

namespace ui {

bool Dispatch(const std::function<void()>& hand_over) {
  try {
    hand_over();
    return true;
  } catch (const core::Exception& error) {
    Application::Instance()->ReportError(error);
    return false;
  }
}

}  // namespace ui
