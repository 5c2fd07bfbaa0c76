#pragma once

#include <QLineEdit>

namespace ui {

// A single-line field with no length limit. Exit() is raised when the focus moves from it to
// another control of the window by Tab, Shift+Tab or a mouse press; not
// when the window as a whole loses the focus, the menu is used or the window
// closes. The keypad's decimal key types the current decimal mark.
class Field : public QLineEdit {
  Q_OBJECT

 public:
  explicit Field(QWidget* parent = nullptr);

 signals:
  void Exit();

 protected:
  void focusOutEvent(QFocusEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
};

}  // namespace ui
