#include "ui/window/element_box.h"

#include <QAbstractItemView>
#include <QKeyEvent>
#include <QScopedValueRollback>
#include <QSignalBlocker>
#include <QWheelEvent>
#include <algorithm>

#include "ui/window/bounded_line_edit.h"
#include "ui/window/element_completion.h"

namespace ui {

namespace {

bool IsPlainBackspace(const QKeyEvent* event) {
  return event->key() == Qt::Key_Backspace && !(event->modifiers() & ~Qt::KeypadModifier);
}

}  // namespace

ElementBox::ElementBox(QWidget* parent) : QComboBox(parent) {
  setEditable(true);
  setLineEdit(new BoundedLineEdit(this));
  setCompleter(nullptr);
  setInsertPolicy(QComboBox::NoInsert);
  // The wheel changes the element only for the box that has the focus.
  setFocusPolicy(Qt::StrongFocus);
  // A pick from the open list by a click or Enter shows the entry's text,
  // also when the list already marked it, before it is announced.
  connect(this, &QComboBox::activated, this, &ElementBox::Pick);
  // An entry chosen by the program, or by Qt before it announces a pick, is
  // the one the list marks.
  connect(this, &QComboBox::currentIndexChanged, this, [this](int row) { marked_ = row; });
  // Typing without completion, Delete, cut, paste, undo, input methods.
  connect(lineEdit(), &QLineEdit::textEdited, this, &ElementBox::UserEdited);
  view()->installEventFilter(this);
}

QStringList ElementBox::Entries() const {
  QStringList entries;
  for (int i = 0; i < count(); ++i) entries.append(itemText(i));
  return entries;
}

QString ElementBox::Text() const { return lineEdit()->text(); }

BoundedLineEdit* ElementBox::Edit() const { return static_cast<BoundedLineEdit*>(lineEdit()); }

void ElementBox::showPopup() {
  QComboBox::showPopup();
  Mark(marked_);
}

void ElementBox::keyPressEvent(QKeyEvent* event) {
  // Enter is no command of the box; leaving it to Qt would pick an entry.
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    event->ignore();
    return;
  }
  if (HandleKey(event)) return;
  QComboBox::keyPressEvent(event);
}

bool ElementBox::HandleKey(QKeyEvent* event) {
  if (IsPlainBackspace(event)) {
    EraseBackward();
    return true;
  }
  if (TypesText(event)) return Complete(event->text());
  if (event->modifiers() & (Qt::AltModifier | Qt::ControlModifier | Qt::MetaModifier)) return false;
  switch (event->key()) {
    case Qt::Key_Up:
      Step(-1);
      return true;
    case Qt::Key_Down:
      Step(1);
      return true;
    case Qt::Key_PageUp:
      Step(-maxVisibleItems());
      return true;
    case Qt::Key_PageDown:
      Step(maxVisibleItems());
      return true;
    default:
      return false;
  }
}

void ElementBox::wheelEvent(QWheelEvent* event) {
  if (!hasFocus()) {
    event->ignore();
    return;
  }
  const int notches = event->angleDelta().y() / QWheelEvent::DefaultDeltasPerStep;
  if (notches != 0) Step(-notches);
  event->accept();
}

// With the list open it has the keyboard: typed characters and Backspace
// still go into the box's text, with completion, and the arrow keys pick at
// once, as they do with the list closed; the list follows the box.
bool ElementBox::eventFilter(QObject* watched, QEvent* event) {
  if (watched == view() && event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    const bool home_end = key->key() == Qt::Key_Home || key->key() == Qt::Key_End;
    if (home_end) {
      Pick(key->key() == Qt::Key_Home ? 0 : count() - 1);
      return true;
    }
    if (HandleKey(key)) return true;
    if (TypesText(key)) {
      // No completion: the character goes in as typed.
      lineEdit()->event(key);
      return true;
    }
  }
  return QComboBox::eventFilter(watched, event);
}

bool ElementBox::Complete(const QString& typed) {
  QLineEdit* edit = lineEdit();
  const QString before = edit->text();
  const int selection_length = edit->hasSelectedText() ? int(edit->selectedText().size()) : 0;
  const int selection_start = edit->hasSelectedText() ? edit->selectionStart() : 0;
  const std::optional<Completion> completion =
      CompleteTyped(Entries(), before, selection_start, selection_length, typed);
  if (!completion) return false;

  // Everything from the candidate's start on is replaced through the line
  // edit's own editing, so that undo can go back to it.
  const int replaced_from = selection_length > 0 ? selection_start : int(before.size());
  {
    const QScopedValueRollback<bool> guard(editing_, true);
    edit->setSelection(replaced_from, int(before.size()) - replaced_from);
    edit->insert(completion->text.mid(replaced_from));
    edit->setSelection(completion->selection_start, completion->selection_length);
  }
  const bool newly_marked = completion->entry != marked_;
  Mark(completion->entry);
  // Also when the entry was already marked but the text changed (say "eu"
  // becoming "Eu"): the lookup must always see the text shown.
  if (newly_marked || completion->text != before) emit Change();
  return true;
}

void ElementBox::EraseBackward() {
  {
    const QScopedValueRollback<bool> guard(editing_, true);
    lineEdit()->backspace();
  }
  Mark(-1);
  emit Change();
}

void ElementBox::Step(int rows) {
  const int row = std::clamp(marked_ + rows, 0, count() - 1);
  if (marked_ >= 0 && row == marked_) return;
  if (marked_ < 0 && rows < 0) return;
  Pick(row);
}

void ElementBox::Pick(int row) {
  if (row < 0 || row >= count()) return;
  {
    const QScopedValueRollback<bool> guard(editing_, true);
    const QSignalBlocker blocker(this);
    setCurrentIndex(row);
    // Qt leaves the text alone when the list already marked the entry.
    if (lineEdit()->text() != itemText(row)) lineEdit()->setText(itemText(row));
  }
  Mark(row);
  emit Change();
}

void ElementBox::Mark(int row) {
  marked_ = row;
  if (!view()->isVisible()) return;
  if (row < 0) {
    view()->clearSelection();
    view()->setCurrentIndex(QModelIndex());
  } else {
    view()->setCurrentIndex(model()->index(row, modelColumn()));
  }
}

void ElementBox::UserEdited() {
  if (!editing_) emit Change();
}

}  // namespace ui
