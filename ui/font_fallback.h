#pragma once

namespace ui {

// The layout names fonts that Linux desktops lack; each falls back to a free
// sans-serif face, used at the layout's pixel heights.
void InstallFontFallbacks();

}  // namespace ui
