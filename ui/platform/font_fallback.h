#pragma once

class QFont;

namespace ui {

// The layout names fonts that Linux desktops lack; each falls back to a free
// sans-serif face, used at the layout's pixel heights.
void InstallFontFallbacks();

// Names the first installed fallback of a layout font as the font's only
// family. Qt otherwise looks the missing family up in fontconfig first, and
// for a font with fallbacks it sorts all installed fonts at once to find
// faces for the characters the font lacks; for one installed family it does
// that only when such a character comes. The face drawn is the same.
void UseInstalledFamily(QFont& font);

}  // namespace ui
