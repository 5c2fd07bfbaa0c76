#include <QGuiApplication>
#include <QWidget>
#include <cmath>
#include <memory>

#include "ui/platform/pointer_image.h"

// After Qt's headers: Xlib defines macros that clash with Qt's names.
#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>

namespace ui {

namespace {

struct XFreeImage {
  void operator()(XFixesCursorImage* image) const { XFree(image); }
};

// The X display Qt draws on; other platforms, offscreen among them, answer
// with none.
Display* QtDisplay() {
  const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  return x11 != nullptr ? x11->display() : nullptr;
}

}  // namespace

// The XFixes extension tells what the X server shows as the pointer, in
// device pixels.
int PointerImageHeight(const QWidget& widget) {
  Display* display = QtDisplay();
  int event_base = 0;
  int error_base = 0;
  if (display != nullptr && XFixesQueryExtension(display, &event_base, &error_base)) {
    const std::unique_ptr<XFixesCursorImage, XFreeImage> image(XFixesGetCursorImage(display));
    if (image && image->height > 0) {
      return static_cast<int>(std::ceil(image->height / widget.devicePixelRatioF()));
    }
  }
  return StandardPointerImageHeight(widget.logicalDpiY());
}

}  // namespace ui
