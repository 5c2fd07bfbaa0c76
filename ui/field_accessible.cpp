/*
 * Connects Field with Qt's accessibility framework in both directions. An adapter, which keeps no
 * text or cursor of its own, answers queries from the widget and turns range edits into a
 * selection followed by an insert. The notifying functions go the other way and send Qt events
 * about changed text, cursor or selection, returning early while accessibility is inactive.
 * Offsets count UTF-16 units, as QString does, and ranges exclude their end.
 */
#include "ui/field_accessible.h"

#include <QAccessibleWidget>
#include <algorithm>

#include "ui/accessible_factory.h"
#include "ui/field.h"

namespace ui {

namespace {

// A field as an editable text: its value is its text, the text interface
// reads cursor, selection and characters, the editable one changes them.
class FieldAccessible : public QAccessibleWidget,
                        public QAccessibleTextInterface,
                        public QAccessibleEditableTextInterface {
 public:
  explicit FieldAccessible(Field* field) : QAccessibleWidget(field, QAccessible::EditableText) {}

  // The result travels as void*, so each cast must name its interface first: the bases lie at
  // different addresses within the object, and a bare `this` could be read as the wrong one.
  void* interface_cast(QAccessible::InterfaceType type) override {
    if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
    if (type == QAccessible::EditableTextInterface) {
      return static_cast<QAccessibleEditableTextInterface*>(this);
    }
    return QAccessibleWidget::interface_cast(type);
  }

  QAccessible::State state() const override {
    QAccessible::State state = QAccessibleWidget::state();
    state.editable = true;
    state.selectableText = true;
    return state;
  }

  QString text(QAccessible::Text kind) const override {
    if (kind == QAccessible::Value) return field()->text();
    return QAccessibleWidget::text(kind);
  }

  void setText(QAccessible::Text kind, const QString& text) override {
    if (kind == QAccessible::Value) {
      field()->setText(text);
    } else {
      QAccessibleWidget::setText(kind, text);
    }
  }

  void selection(int index, int* start, int* end) const override {
    *start = *end = 0;
    if (index != 0 || !field()->hasSelectedText()) return;
    *start = field()->selectionStart();
    *end = *start + static_cast<int>(field()->selectedText().size());
  }
  int selectionCount() const override { return field()->hasSelectedText() ? 1 : 0; }
  void addSelection(int start, int end) override { setSelection(0, start, end); }
  void removeSelection(int index) override {
    if (index == 0) field()->deselect();
  }
  void setSelection(int index, int start, int end) override {
    if (index == 0) field()->setSelection(start, end - start);
  }

  int cursorPosition() const override { return field()->cursorPosition(); }
  void setCursorPosition(int position) override { field()->setCursorPosition(position); }

  // A reversed range must give an empty text: with start 5 and end 4 the length would be -1, which
  // mid() takes as everything up to the end.
  QString text(int start, int end) const override {
    return field()->text().mid(start, std::max(0, end - start));
  }
  int characterCount() const override { return static_cast<int>(field()->text().size()); }

  // An empty rectangle must not be mapped, or a character that is not laid out would seem to have
  // a place on the screen.
  QRect characterRect(int offset) const override {
    const QRect rect = field()->characterRect(offset);
    if (rect.isEmpty()) return {};
    return {field()->mapToGlobal(rect.topLeft()), rect.size()};
  }
  int offsetAtPoint(const QPoint& point) const override {
    return field()->cursorPositionAt(field()->mapFromGlobal(point));
  }
  void scrollToSubstring(int start, int) override { field()->setCursorPosition(start); }
  QString attributes(int offset, int* start, int* end) const override {
    *start = *end = offset;
    return {};
  }

  void deleteText(int start, int end) override { replaceText(start, end, QString()); }
  void insertText(int offset, const QString& text) override { replaceText(offset, offset, text); }
  // Deleting and inserting are both cases of this: (2, 5) with an empty text selects three
  // characters and puts nothing in their place, while (4, 4) is an empty range, an insertion at 4.
  void replaceText(int start, int end, const QString& text) override {
    field()->setSelection(start, end - start);
    field()->insert(text);
  }

 private:
  Field* field() const { return static_cast<Field*>(widget()); }
};

}  // namespace

void InstallFieldAccessibility() { InstallAccessibleFactory<Field, FieldAccessible>(); }

// Nothing to do while no screen reader listens: the diff below reads the
// whole text.
void NotifyTextChanged(Field* field, const QString& before, const QString& after) {
  if (!QAccessible::isActive()) return;
  // Only the part that changed: the common head and tail are left out.
  const qsizetype shorter = std::min(before.size(), after.size());
  const qsizetype head =
      std::mismatch(before.begin(), before.begin() + shorter, after.begin()).first - before.begin();
  // The tail may use only what the head left, or the two would overlap: from "aa" to "aaa" the
  // head is 2 and the tail 0, so one "a" is reported as inserted at 2.
  const qsizetype tail =
      std::mismatch(before.rbegin(), before.rbegin() + (shorter - head), after.rbegin()).first -
      before.rbegin();
  if (head == before.size() && head == after.size()) return;
  QAccessibleTextUpdateEvent event(field, static_cast<int>(head),
                                   before.mid(head, before.size() - head - tail),
                                   after.mid(head, after.size() - head - tail));
  QAccessible::updateAccessibility(&event);
}

void NotifyCursorMoved(Field* field, int position) {
  if (!QAccessible::isActive()) return;
  QAccessibleTextCursorEvent event(field, position);
  QAccessible::updateAccessibility(&event);
}

void NotifySelectionChanged(Field* field, int start, int end) {
  if (!QAccessible::isActive()) return;
  QAccessibleTextSelectionEvent event(field, start, end);
  // The event would otherwise put the cursor at the selection's end, but a selection extended
  // backwards has it at the start.
  event.setCursorPosition(field->cursorPosition());
  QAccessible::updateAccessibility(&event);
}

}  // namespace ui
