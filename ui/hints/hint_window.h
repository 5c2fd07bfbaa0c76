#pragma once

#include <QLabel>

namespace ui {

// The hint pop-up: bordered, in the tooltip colours and font, above all
// windows, taking neither the focus nor mouse input. Plain text only.
class HintWindow : public QLabel {
  Q_OBJECT

 public:
  HintWindow();

  // Shows `text` with its top-left corner at the pointer moved down by the
  // height of the pointer's image, then left or up as far as needed to stay
  // on the screen.
  void ShowAt(const QString& text, const QPoint& pointer, int pointer_image_height,
              Qt::LayoutDirection direction);
};

}  // namespace ui
