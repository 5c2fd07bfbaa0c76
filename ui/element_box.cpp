#include "ui/element_box.h"

#include <QAbstractItemView>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QSignalBlocker>
#include <QStyleOptionComboBox>

#include "ui/element_box_accessible.h"
#include "ui/element_completion.h"
#include "ui/field.h"

namespace ui {

namespace {

// A character typed for the text, as opposed to a command key.
bool IsTypedCharacter(const QKeyEvent* event) {
  constexpr Qt::KeyboardModifiers kCommandModifiers =
      Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;
  const QString text = event->text();
  return !text.isEmpty() && text.front().isPrint() && !(event->modifiers() & kCommandModifiers);
}

bool IsListNavigation(int key) {
  return key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_PageUp ||
         key == Qt::Key_PageDown || key == Qt::Key_Home || key == Qt::Key_End;
}

}  // namespace

// Straight to the edit part: a key it leaves must come back here only once,
// not by Qt's propagation to the parent.
void ElementBox::Forward(QEvent* event) { static_cast<QObject*>(edit_)->event(event); }

// The box keeps the focus and hands keys and input-method events on to its
// edit part, as Qt's own editable box does with its line edit.
ElementBox::ElementBox(QWidget* parent) : QComboBox(parent), edit_(new Field(this)) {
  InstallElementBoxAccessibility();
  edit_->setFrame(false);
  edit_->setFocusProxy(this);
  setAttribute(Qt::WA_InputMethodEnabled);
  setInsertPolicy(QComboBox::NoInsert);
  // A pick from the list (click, arrow keys, wheel) shows the entry's text
  // before it is announced.
  connect(this, &QComboBox::currentIndexChanged, this,
          [this](int index) { edit_->setText(itemText(index)); });
  connect(this, &QComboBox::activated, this, &ElementBox::Change);
  // Typing without completion, Delete, cut, paste, undo.
  connect(edit_, &Field::Edited, this, &ElementBox::Change);
  view()->installEventFilter(this);
  PlaceEdit();
}

QStringList ElementBox::Entries() const {
  QStringList entries;
  for (int i = 0; i < count(); ++i) entries.append(itemText(i));
  return entries;
}

QString ElementBox::Text() const { return edit_->text(); }

void ElementBox::SetText(const QString& text) { edit_->setText(text); }

// The edit part answers; its rectangles are moved into the box's
// coordinates.
QVariant ElementBox::inputMethodQuery(Qt::InputMethodQuery query) const {
  const QVariant answer = edit_->inputMethodQuery(query);
  if (answer.typeId() == QMetaType::QRect) return answer.toRect().translated(edit_->pos());
  if (answer.typeId() == QMetaType::QRectF) return answer.toRectF().translated(edit_->pos());
  return answer;
}

// Styled, drawn and popped up as an editable box: the frame and the arrow
// here, the text in the edit part.
void ElementBox::initStyleOption(QStyleOptionComboBox* option) const {
  QComboBox::initStyleOption(option);
  option->editable = true;
  option->currentText.clear();
  option->currentIcon = QIcon();
}

void ElementBox::PlaceEdit() {
  QStyleOptionComboBox option;
  initStyleOption(&option);
  edit_->setGeometry(
      style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this));
}

void ElementBox::resizeEvent(QResizeEvent* event) {
  QComboBox::resizeEvent(event);
  PlaceEdit();
}

void ElementBox::changeEvent(QEvent* event) {
  QComboBox::changeEvent(event);
  if (event->type() == QEvent::StyleChange || event->type() == QEvent::FontChange) PlaceEdit();
}

void ElementBox::focusInEvent(QFocusEvent* event) {
  Forward(event);
  QComboBox::focusInEvent(event);
}

void ElementBox::focusOutEvent(QFocusEvent* event) {
  Forward(event);
  QComboBox::focusOutEvent(event);
}

void ElementBox::inputMethodEvent(QInputMethodEvent* event) { Forward(event); }

void ElementBox::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Backspace && !(event->modifiers() & ~Qt::KeypadModifier)) {
    EraseBackward();
    return;
  }
  // Enter is no command of the box; leaving it to Qt would pick an entry.
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    event->ignore();
    return;
  }
  if (IsTypedCharacter(event) && Complete(event->text())) return;
  // The edit part takes what it can; the rest (arrows, F4, the wheel's
  // keys) moves through the list.
  event->setAccepted(false);
  Forward(event);
  if (!event->isAccepted()) QComboBox::keyPressEvent(event);
}

// With the list open, the arrow keys pick the entry at once, as they do with
// the list closed; Qt would only move the highlight.
bool ElementBox::eventFilter(QObject* watched, QEvent* event) {
  if (watched == view() && event->type() == QEvent::KeyPress && !forwarding_ &&
      IsListNavigation(static_cast<QKeyEvent*>(event)->key())) {
    forwarding_ = true;
    QCoreApplication::sendEvent(view(), event);
    forwarding_ = false;
    const int row = view()->currentIndex().row();
    if (row >= 0 && row != currentIndex()) {
      setCurrentIndex(row);
      emit Change();
    }
    return true;
  }
  return QComboBox::eventFilter(watched, event);
}

bool ElementBox::Complete(const QString& typed) {
  const QString before = edit_->text();
  const int selection_length = edit_->hasSelectedText() ? int(edit_->selectedText().size()) : 0;
  const std::optional<Completion> completion =
      CompleteTyped(Entries(), before, edit_->selectionStart(), selection_length, typed);
  if (!completion) return false;

  const bool newly_marked = completion->entry != currentIndex();
  MarkEntry(completion->entry);
  edit_->setText(completion->text);
  edit_->setSelection(completion->selection_start, completion->selection_length);
  // Also when the entry was already marked but the text changed (say "eu"
  // becoming "Eu"): the lookup must always see the text shown.
  if (newly_marked || completion->text != before) emit Change();
  return true;
}

void ElementBox::EraseBackward() {
  QString text = edit_->text();
  int caret = edit_->cursorPosition();
  if (edit_->hasSelectedText()) {
    caret = edit_->selectionStart();
    text.remove(caret, edit_->selectedText().size());
  } else if (caret > 0) {
    const bool pair =
        caret > 1 && text.at(caret - 1).isLowSurrogate() && text.at(caret - 2).isHighSurrogate();
    const int width = pair ? 2 : 1;
    caret -= width;
    text.remove(caret, width);
  }
  MarkEntry(-1);
  edit_->setText(text);
  edit_->setCursorPosition(caret);
  emit Change();
}

void ElementBox::MarkEntry(int index) {
  const QSignalBlocker blocker(this);
  setCurrentIndex(index);
}

}  // namespace ui
