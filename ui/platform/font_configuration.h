#pragma once

namespace ui {

// Loads fontconfig's configuration before Qt first asks for it. fontconfig's
// own start-up also parses every template in its conf.avail directory, the
// configuration snippets that are not enabled, only so that tools such as
// fc-conflist can describe them: some seventy XML files that change no
// match. The configuration that takes effect, and so every font chosen, is
// the same. Call before the application object exists, since a platform
// theme may start fontconfig as it loads.
void LoadFontConfiguration();

}  // namespace ui
