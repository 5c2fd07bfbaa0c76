#include "ui/shell/dispatch.h"

#include <stdexcept>

#include "ui/shell/application.h"

namespace ui {

bool Dispatch(const std::function<void()>& hand_over) {
  try {
    hand_over();
    return true;
  } catch (const std::exception& error) {
    Application::Instance()->ReportError(error);
  } catch (...) {
    Application::Instance()->ReportError(std::runtime_error("Unknown error"));
  }
  return false;
}

}  // namespace ui
