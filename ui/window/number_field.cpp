/*
 * Extends the bounded line edit at two points: focus loss, which may raise Exit(), and key
 * presses, where the current mark replaces the keypad's decimal key.
 */
#include "ui/window/number_field.h"

#include <QFocusEvent>
#include <QKeyEvent>

#include "core/decimal_mark.h"

namespace ui {

namespace {

bool MovesToAnotherControl(Qt::FocusReason reason) {
  return reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason ||
         reason == Qt::MouseFocusReason;
}

bool IsKeypadDecimal(const QKeyEvent* event) {
  return (event->modifiers() & Qt::KeypadModifier) &&
         (event->key() == Qt::Key_Period || event->key() == Qt::Key_Comma);
}

}  // namespace

NumberField::NumberField(QWidget* parent) : BoundedLineEdit(parent) {}

void NumberField::focusOutEvent(QFocusEvent* event) {
  BoundedLineEdit::focusOutEvent(event);
  if (MovesToAnotherControl(event->reason())) emit Exit();
}

void NumberField::keyPressEvent(QKeyEvent* event) {
  if (IsKeypadDecimal(event)) {
    const QString mark(QChar::fromLatin1(core::DecimalMark()));
    // The line edit inserts an event's text, so key 0 suffices: with the mark ',' a keypad '.'
    // enters ','.
    QKeyEvent typed(QEvent::KeyPress, 0, event->modifiers() & ~Qt::KeypadModifier, mark);
    BoundedLineEdit::keyPressEvent(&typed);
    // The caller sees only the original event, so it must carry the replacement's outcome.
    event->setAccepted(typed.isAccepted());
    return;
  }
  BoundedLineEdit::keyPressEvent(event);
}

}  // namespace ui
