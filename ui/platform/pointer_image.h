#pragma once

class QWidget;

namespace ui {

// The height of the pointer's current image, in device-independent pixels,
// while the pointer is over `widget`: how far below the pointer a pop-up
// starts so that the pointer does not cover it.
int PointerImageHeight(const QWidget& widget);

// What that height is taken to be where the platform cannot tell: the
// standard arrow pointer's image at the given logical DPI.
int StandardPointerImageHeight(int logical_dpi);

}  // namespace ui
