#include "ui/element_box.h"

#include <QAbstractItemView>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSignalBlocker>
#include <limits>

#include "ui/element_completion.h"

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

ElementBox::ElementBox(QWidget* parent) : QComboBox(parent) {
  setEditable(true);
  // Any text of any length, not Qt's 32767 characters.
  lineEdit()->setMaxLength(std::numeric_limits<int>::max());
  setCompleter(nullptr);
  setInsertPolicy(QComboBox::NoInsert);
  // A pick from the list (click, arrow keys, wheel) has set the text first.
  connect(this, &QComboBox::activated, this, &ElementBox::Change);
  // Typing without completion, Delete, cut, paste, undo.
  connect(lineEdit(), &QLineEdit::textEdited, this, &ElementBox::Change);
  view()->installEventFilter(this);
}

QStringList ElementBox::Entries() const {
  QStringList entries;
  for (int i = 0; i < count(); ++i) entries.append(itemText(i));
  return entries;
}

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
  QComboBox::keyPressEvent(event);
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
  QLineEdit* edit = lineEdit();
  const QString before = edit->text();
  const int selection_length = edit->hasSelectedText() ? int(edit->selectedText().size()) : 0;
  const std::optional<Completion> completion =
      CompleteTyped(Entries(), before, edit->selectionStart(), selection_length, typed);
  if (!completion) return false;

  const bool newly_marked = completion->entry != currentIndex();
  MarkEntry(completion->entry);
  edit->setText(completion->text);
  edit->setSelection(completion->selection_start, completion->selection_length);
  // Also when the entry was already marked but the text changed (say "eu"
  // becoming "Eu"): the lookup must always see the text shown.
  if (newly_marked || completion->text != before) emit Change();
  return true;
}

void ElementBox::EraseBackward() {
  QLineEdit* edit = lineEdit();
  QString text = edit->text();
  int caret = edit->cursorPosition();
  if (edit->hasSelectedText()) {
    caret = edit->selectionStart();
    text.remove(caret, edit->selectedText().size());
  } else if (caret > 0) {
    const bool pair =
        caret > 1 && text.at(caret - 1).isLowSurrogate() && text.at(caret - 2).isHighSurrogate();
    const int width = pair ? 2 : 1;
    caret -= width;
    text.remove(caret, width);
  }
  MarkEntry(-1);
  edit->setText(text);
  edit->setCursorPosition(caret);
  emit Change();
}

void ElementBox::MarkEntry(int index) {
  const QString text = lineEdit()->text();
  {
    const QSignalBlocker blocker(this);
    setCurrentIndex(index);
  }
  lineEdit()->setText(text);
}

}  // namespace ui
