#include "ui/platform/pointer_image.h"

namespace ui {

namespace {

// The standard arrow pointer's image is about this tall at 96 DPI.
constexpr int kStandardHeight = 20;
constexpr int kStandardDpi = 96;

}  // namespace

int StandardPointerImageHeight(int logical_dpi) {
  return (kStandardHeight * logical_dpi + kStandardDpi / 2) / kStandardDpi;
}

}  // namespace ui
