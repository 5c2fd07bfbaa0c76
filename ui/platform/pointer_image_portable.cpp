#include <QWidget>

#include "ui/platform/pointer_image.h"

namespace ui {

// Elsewhere Qt does not tell the size of the pointer's image.
int PointerImageHeight(const QWidget& widget) {
  return StandardPointerImageHeight(widget.logicalDpiY());
}

}  // namespace ui
