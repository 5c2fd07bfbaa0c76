#pragma once

#include <QIcon>

namespace ui {

// The program's icon, from the XPM data compiled into it (icons/mainicon.xpm,
// the image of icons/mainicon.png). Qt builds an image from XPM data
// directly; reading a PNG file first sets up the image-format plugins.
QIcon MainIcon();

}  // namespace ui
