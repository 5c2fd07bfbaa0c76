#pragma once

#include <QLabel>

namespace ui {

// The hint pop-up: bordered, in the tooltip colours and font, above all
// windows, taking neither the focus nor mouse input. Plain text only.
class HintWindow : public QLabel {
  Q_OBJECT

 public:
  HintWindow();

  // Shows `text` with its top-left corner below the pointer's image, moved
  // left or up as far as needed to stay on the screen.
  void ShowAt(const QString& text, const QPoint& pointer, Qt::LayoutDirection direction);
};

}  // namespace ui
