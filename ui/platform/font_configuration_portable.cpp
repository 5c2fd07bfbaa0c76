#include "ui/platform/font_configuration.h"

namespace ui {

// Elsewhere Qt reads the system's fonts without fontconfig.
void LoadFontConfiguration() {}

}  // namespace ui
