/*
 * Builds the icon from an XPM image compiled into the program.
 */
#include "ui/main_icon.h"

#include <QImage>
#include <QPixmap>

#include "ui/icons/mainicon.xpm"

namespace ui {

QIcon MainIcon() { return QIcon(QPixmap::fromImage(QImage(kMainIconXpm))); }

}  // namespace ui
