/*
 * Chooses the message source by the error's run-time type; either one is then read as UTF-8.
 */
#include "ui/shell/error_message.h"

#include "core/errors.h"
#include "core/full_stop.h"

namespace ui {

QString ErrorMessage(const std::exception& error) {
  const auto* own = dynamic_cast<const core::Exception*>(&error);
  return QString::fromStdString(core::WithFullStop(own != nullptr ? own->Message() : error.what()));
}

}  // namespace ui
