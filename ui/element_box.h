#pragma once

#include <QComboBox>

namespace ui {

class Field;

// The editable element list with its own typing completion in place of Qt's
// completer. Its edit part is a Field, so that a huge text typed or pasted
// into it stays quick to edit; it is always editable, and Qt's own
// editable mode (a line edit over the field) is never switched on. Change() is its one change
// notification: it follows a pick from the list, a completion that changes the text or marks
// another entry, Backspace, and any other edit by the user; the text
// already shows the new value when it is emitted.
class ElementBox : public QComboBox {
  Q_OBJECT

 public:
  explicit ElementBox(QWidget* parent = nullptr);

  QStringList Entries() const;
  // The text shown, typed or picked.
  QString Text() const;
  void SetText(const QString& text);
  Field* Edit() const { return edit_; }

  QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

 signals:
  void Change();

 protected:
  void initStyleOption(QStyleOptionComboBox* option) const override;
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void inputMethodEvent(QInputMethodEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void PlaceEdit();
  void Forward(QEvent* event);
  bool Complete(const QString& typed);
  void EraseBackward();
  // Marks an entry of the list (-1: none) and keeps the text as it is.
  void MarkEntry(int index);

  Field* edit_;
  bool forwarding_ = false;
};

}  // namespace ui
