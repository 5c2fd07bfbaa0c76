/*
 * Reports from inside the catch block because ReportCaughtError rethrows the exception being
 * handled.
 */
#include "ui/shell/dispatch.h"

#include "ui/shell/application.h"

namespace ui {

bool Dispatch(const std::function<void()>& hand_over) {
  try {
    hand_over();
    return true;
  } catch (...) {
    Application::Instance()->ReportCaughtError();
  }
  return false;
}

}  // namespace ui
