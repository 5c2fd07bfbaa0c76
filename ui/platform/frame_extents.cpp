/*
 * Prefers the window manager's announcement and falls back on the created platform window's
 * margins, where all-zero margins count as no answer.
 */
#include "ui/platform/frame_extents.h"

#include <QWidget>
#include <QWindow>

namespace ui {

std::optional<QMargins> FrameExtentsBeforeShow(QWidget& window) {
  if (std::optional<QMargins> announced = AnnouncedFrameExtents(window)) return announced;
  window.winId();  // creates the platform window
  const QWindow* handle = window.windowHandle();
  if (handle == nullptr || handle->frameMargins().isNull()) return std::nullopt;
  return handle->frameMargins();
}

}  // namespace ui
