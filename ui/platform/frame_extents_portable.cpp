#include "ui/platform/frame_extents.h"

namespace ui {

// Nothing to ask here: the platform window knows its frame once created.
std::optional<QMargins> AnnouncedFrameExtents(QWidget&) { return std::nullopt; }

}  // namespace ui
