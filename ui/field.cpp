#include "ui/field.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <limits>

#include "core/decimal_mark.h"

namespace ui {

namespace {

bool MovesToAnotherControl(Qt::FocusReason reason) {
  return reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason ||
         reason == Qt::MouseFocusReason;
}

// Depending on the keyboard layout the keypad's decimal key gives "." or ",".
bool IsKeypadDecimal(const QKeyEvent* event) {
  return (event->modifiers() & Qt::KeypadModifier) &&
         (event->key() == Qt::Key_Period || event->key() == Qt::Key_Comma);
}

}  // namespace

// Qt's line edit cuts its text at 32767 characters; a field takes a text
// of any length and hands it on whole.
Field::Field(QWidget* parent) : QLineEdit(parent) { setMaxLength(std::numeric_limits<int>::max()); }

void Field::focusOutEvent(QFocusEvent* event) {
  QLineEdit::focusOutEvent(event);
  if (MovesToAnotherControl(event->reason())) emit Exit();
}

void Field::keyPressEvent(QKeyEvent* event) {
  if (IsKeypadDecimal(event)) {
    insert(QString(QChar::fromLatin1(core::DecimalMark())));
    return;
  }
  QLineEdit::keyPressEvent(event);
}

}  // namespace ui
