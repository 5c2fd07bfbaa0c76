/*
 * Wraps the compiled-in image in an icon; QPixmap needs the application object first.
 */
#include "ui/platform/main_icon.h"

#include <QImage>
#include <QPixmap>

#include "ui/platform/icons/mainicon.xpm"

namespace ui {

QIcon MainIcon() { return QIcon(QPixmap::fromImage(QImage(kMainIconXpm))); }

}  // namespace ui
