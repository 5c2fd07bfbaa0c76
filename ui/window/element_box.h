#pragma once

#include <QComboBox>

namespace ui {

class BoundedLineEdit;

// The editable element list: Qt's editable combo box and line edit, with
// Qt's completer off, typed texts never added to the list, and typing
// completion by its own rule (see CompleteTyped) in place of the
// completer's. Change() is its one change notification: it follows a pick
// from the list, a completion that changes the text or marks another entry,
// Backspace, and any other change of the text made from outside the box (by
// the user, an assistive client or the program), once per change; the text
// already shows the new value when it is emitted.
//
// The entry the list marks is kept here rather than as Qt's current index:
// Qt sets the line edit's text whenever its current index changes, which
// would overwrite a completed text typed in another case ("eu") and wipe
// the undo history.
class ElementBox : public QComboBox {
  Q_OBJECT

 public:
  explicit ElementBox(QWidget* parent = nullptr);

  QStringList Entries() const;
  QString Text() const;
  // The entry the list marks; -1 for none.
  int MarkedEntry() const { return marked_; }
  BoundedLineEdit* Edit() const;

  void showPopup() override;

 signals:
  void Change();

 protected:
  void focusOutEvent(QFocusEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Handles a key that types, erases or steps through the list; false for
  // any other key.
  bool HandleKey(QKeyEvent* event);
  // The same with the list open, where the list has the keyboard.
  bool HandleListKey(QKeyEvent* key);
  // Closes the open list, taking the entry it shows marked, if any; with
  // none marked the typed text stays.
  void CloseList();
  bool Complete(const QString& typed);
  void EraseBackward();
  // Picks the entry `row` steps away from the marked one (Up, Down, the
  // wheel), if there is one.
  void Step(int rows);
  void Pick(int row);
  void Mark(int row);
  void TextChanged();

  int marked_ = -1;
  // Set while the box edits its own text, whose notification it raises
  // itself.
  bool editing_ = false;
  bool opening_list_ = false;
};

}  // namespace ui
