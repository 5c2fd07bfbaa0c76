/*
 * Turns an exception into text to show: a core::Exception gives its own Message(), any other its
 * what() read as UTF-8.
 */
#include "ui/error_message.h"

#include "core/errors.h"

namespace ui {

QString ErrorMessage(const std::exception& error) {
  if (const auto* own = dynamic_cast<const core::Exception*>(&error)) {
    return QString::fromStdString(own->Message());
  }
  return QString::fromUtf8(error.what());
}

}  // namespace ui
