#include "ui/window/element_box.h"

#include <QAbstractItemView>
#include <QCoreApplication>
#include <QFocusEvent>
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

// The keys that close the open list as a choice; Escape closes it as Qt
// does, keeping the text.
bool ClosesList(const QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_F4:
      return true;
    case Qt::Key_Up:
    case Qt::Key_Down:
      return (event->modifiers() & Qt::AltModifier) != 0;
    default:
      return false;
  }
}

}  // namespace

ElementBox::ElementBox(QWidget* parent) : QComboBox(parent) {
  setEditable(true);
  setLineEdit(new BoundedLineEdit(this));
  setCompleter(nullptr);
  setInsertPolicy(QComboBox::NoInsert);
  // The wheel changes the element only for the box that has the focus.
  setFocusPolicy(Qt::StrongFocus);
  // A click in the open list picks: it shows the entry's text, also when the
  // list already marked it, before it is announced.
  connect(this, &QComboBox::activated, this, &ElementBox::Pick);
  // An entry chosen by the program, or by Qt before it announces a pick, is
  // the one the list marks.
  connect(this, &QComboBox::currentIndexChanged, this, [this](int row) { marked_ = row; });
  // Qt picks the entry that equals the text when the line edit loses the
  // focus, which would announce a completed text a second time.
  disconnect(lineEdit(), SIGNAL(editingFinished()), this, nullptr);
  // Typing without completion, Delete, cut, paste, undo, input methods, and
  // an assistive client's edits, which Qt makes through setText and so
  // without textEdited.
  connect(lineEdit(), &QLineEdit::textChanged, this, &ElementBox::TextChanged);
  // After Qt's own filters on the list, so that these run first.
  view()->installEventFilter(this);
  view()->viewport()->installEventFilter(this);
}

QStringList ElementBox::Entries() const {
  QStringList entries;
  for (int i = 0; i < count(); ++i) entries.append(itemText(i));
  return entries;
}

QString ElementBox::Text() const { return lineEdit()->text(); }

BoundedLineEdit* ElementBox::Edit() const { return static_cast<BoundedLineEdit*>(lineEdit()); }

// Opening the list changes neither the text nor its selection, so that a
// character typed next completes as it would with the list closed.
void ElementBox::showPopup() {
  {
    const QScopedValueRollback<bool> guard(opening_list_, true);
    QComboBox::showPopup();
  }
  Mark(marked_);
}

// Qt gives the opening list the focus for no popup's reason, which would
// make the line edit drop its selection.
void ElementBox::focusOutEvent(QFocusEvent* event) {
  if (opening_list_ && event->reason() != Qt::PopupFocusReason) {
    QFocusEvent to_list(QEvent::FocusOut, Qt::PopupFocusReason);
    QComboBox::focusOutEvent(&to_list);
    return;
  }
  QComboBox::focusOutEvent(event);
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
// once, as they do with the list closed; the list follows the box. Enter,
// F4 and Alt+Up or Alt+Down close it (see CloseList), in place of Qt's
// choice of the list's current row, which would empty the box when the
// list marks none.
bool ElementBox::eventFilter(QObject* watched, QEvent* event) {
  if (watched == view() &&
      (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress)) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (ClosesList(key)) {
      // The override is only claimed, so that the press comes here too.
      if (event->type() == QEvent::KeyPress) CloseList();
      event->accept();
      return true;
    }
    if (event->type() == QEvent::KeyPress && HandleListKey(key)) return true;
  }
  // A click in the open list: Qt shows the entry before it reports the pick
  // that Pick announces, so the text it sets is the box's own edit.
  if (watched == view()->viewport() && event->type() == QEvent::MouseButtonRelease && !editing_) {
    const QScopedValueRollback<bool> guard(editing_, true);
    QCoreApplication::sendEvent(watched, event);
    return true;
  }
  return QComboBox::eventFilter(watched, event);
}

bool ElementBox::HandleListKey(QKeyEvent* key) {
  if (key->key() == Qt::Key_Home || key->key() == Qt::Key_End) {
    Pick(key->key() == Qt::Key_Home ? 0 : count() - 1);
    return true;
  }
  if (HandleKey(key)) return true;
  if (!TypesText(key)) return false;
  // No completion: the character goes in as typed.
  lineEdit()->event(key);
  return true;
}

void ElementBox::CloseList() {
  // The row the list shows marked: the box's mark, or the entry the pointer
  // went over since.
  const QModelIndex marked = view()->currentIndex();
  hidePopup();
  if (marked.isValid()) Pick(marked.row());
}

bool ElementBox::Complete(const QString& typed) {
  QLineEdit* edit = lineEdit();
  const QString before = edit->text();
  const int selection_length = edit->hasSelectedText() ? int(edit->selectedText().size()) : 0;
  const int selection_start = edit->hasSelectedText() ? edit->selectionStart() : 0;
  const std::optional<Completion> completion =
      CompleteTyped(Entries(), before, selection_start, selection_length, typed);
  if (!completion) {
    Mark(-1);
    return false;
  }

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

void ElementBox::TextChanged() {
  if (!editing_) emit Change();
}

}  // namespace ui
