#pragma once

#include "ui/window/bounded_line_edit.h"

namespace ui {

// A number field: a bounded line edit that raises Exit() when the focus
// moves from it to another control of the window (Tab, Shift+Tab, a mouse
// press), not when the window as a whole loses the focus, the menu is used
// or the window closes. The keypad's decimal key types the current decimal
// mark, whichever character the keyboard layout gives it.
class NumberField : public BoundedLineEdit {
  Q_OBJECT

 public:
  explicit NumberField(QWidget* parent = nullptr);

 signals:
  void Exit();

 protected:
  void focusOutEvent(QFocusEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
};

}  // namespace ui
