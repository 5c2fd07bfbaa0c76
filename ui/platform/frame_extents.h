#pragma once

#include <QMargins>
#include <optional>

class QWidget;

namespace ui {

// The frame the window manager will put around `window`, asked before the
// window is first shown, so that a window can take its final size before
// it appears: what the window manager announces where it can be asked
// (AnnouncedFrameExtents), else the frame the platform window knows once
// created. None where neither can tell: on X11, no window manager that
// answers, so none that draws a frame the program could know of.
std::optional<QMargins> FrameExtentsBeforeShow(QWidget& window);

// The window manager's answer to a request for the frame it will draw, on
// platforms where it can be asked; one per platform.
std::optional<QMargins> AnnouncedFrameExtents(QWidget& window);

}  // namespace ui
