#pragma once

#include <QBasicTimer>
#include <QClipboard>
#include <QPoint>
#include <QWidget>
#include <functional>

#include "ui/field_text.h"
#include "ui/field_view.h"

class QStyleOptionFrame;

namespace ui {

// A single-line field that takes a text of any length and stays quick with
// a megabyte in it: only the stretch around the cursor is laid out. Edits
// like Qt's line edit (keys, mouse, clipboard, undo, input methods).
// Exit() is raised when the focus moves from it to another control of the
// window by Tab, Shift+Tab or a mouse press; not when the window as a whole
// loses the focus, the menu is used or the window closes. The keypad's
// decimal key types the current decimal mark.
class Field : public QWidget {
  Q_OBJECT
  Q_PROPERTY(QString text READ text WRITE setText USER true)

 public:
  explicit Field(QWidget* parent = nullptr);

  QString text() const { return model_.Text(); }
  void setText(const QString& text);
  // Without a frame, for a field inside another control.
  void setFrame(bool frame);

  int cursorPosition() const { return model_.Cursor(); }
  void setCursorPosition(int position);
  bool hasSelectedText() const { return model_.HasSelection(); }
  QString selectedText() const { return model_.SelectedText(); }
  int selectionStart() const;
  void setSelection(int start, int length);
  void selectAll();
  void deselect();

  // Replaces the selection, or inserts at the cursor.
  void insert(const QString& text);
  void undo();
  void redo();
  void cut();
  void copy() const;
  void paste();

  // The cursor's rectangle in the field's coordinates.
  QRect cursorRect() const;
  // The text position nearest to `point`.
  int cursorPositionAt(const QPoint& point) const;
  // Where the character at `position` is drawn; empty when it is not laid
  // out (far off the visible part).
  QRect characterRect(int position) const;

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;
  QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

 signals:
  void Exit();
  // The user changed the text (typing, deleting, cut, paste, undo, an input
  // method); setText() does not count.
  void Edited();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void inputMethodEvent(QInputMethodEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void changeEvent(QEvent* event) override;
  void timerEvent(QTimerEvent* event) override;

 private:
  bool EditingKey(QKeyEvent* event);
  void MoveCursor(int position, bool mark);
  void StepCursor(bool forward, bool by_word, bool mark);
  void RemoveStep(bool forward, bool by_word);
  void Apply(const std::function<void(FieldText&)>& change, bool edited = true);
  void CopyTo(QClipboard::Mode mode) const;
  void PasteFrom(QClipboard::Mode mode);
  void InitStyleOption(QStyleOptionFrame* option) const;
  QRect LineRect() const;
  Qt::LayoutDirection TextDirection() const;
  const FieldView& View() const;
  void RestartBlink();

  FieldText model_;
  mutable FieldView view_;
  mutable unsigned direction_revision_ = ~0u;
  mutable Qt::LayoutDirection text_direction_ = Qt::LeftToRight;
  QBasicTimer blink_;
  bool cursor_shown_ = false;
  bool frame_ = true;
  QBasicTimer triple_click_;
  QPoint triple_click_at_;
};

}  // namespace ui
