/*
 * A single-line text edit built on a plain QWidget. Keys, mouse, input methods and the setters for
 * text and selection become changes of model_ that pass through Apply, which runs the change,
 * compares the model before and after, tells accessibility clients, restarts the blinking and asks
 * for a repaint. Layout is lazy: a change of the text only invalidates view_, and View() brings it
 * up to date when painting, hit testing or a rectangle needs it. Outside Apply only Separate,
 * which groups undo steps, is called on the model; a text change made there would skip all these
 * steps.
 */
#include "ui/field.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QStyle>
#include <QStyleHints>
#include <QStyleOptionFrame>

#include "core/decimal_mark.h"
#include "ui/field_accessible.h"
#include "ui/text_steps.h"

namespace ui {

namespace {

// Room between the frame and the text, as in Qt's line edit.
constexpr int kHorizontalMargin = 2;
constexpr int kVerticalMargin = 1;

// The focus reasons that count as leaving the field and lead to Exit(). Switching windows, opening
// a popup or a plain setFocus() elsewhere does not.
bool MovesToAnotherControl(Qt::FocusReason reason) {
  return reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason ||
         reason == Qt::MouseFocusReason;
}

// Depending on the keyboard layout the keypad's decimal key gives "." or ",".
bool IsKeypadDecimal(const QKeyEvent* event) {
  // Without the keypad test the main keyboard's period and comma would be turned into the decimal
  // mark too.
  return (event->modifiers() & Qt::KeypadModifier) &&
         (event->key() == Qt::Key_Period || event->key() == Qt::Key_Comma);
}

// Text a key types: printable characters, format characters such as the
// zero-width joiner, private-use characters; not Ctrl, Alt or Meta
// combinations, which belong to shortcuts and the menu (Ctrl+Alt stands for
// AltGr on some systems and types).
bool TypesText(const QKeyEvent* event) {
  const QString text = event->text();
  if (text.isEmpty()) return false;
  const QChar c = text.at(0);
  // Tested before the modifiers, so a format character is typed even when its key combination
  // includes Ctrl.
  if (c.category() == QChar::Other_Format) return true;
  // The keypad flag is dropped so that the exact comparisons below treat keypad keys like the
  // others.
  const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
  if (modifiers == Qt::ControlModifier || modifiers == (Qt::ShiftModifier | Qt::ControlModifier)) {
    return false;
  }
  // Alt or Meta alone blocks typing, but Ctrl+Alt passes both tests: it is not equal to Ctrl, and
  // Ctrl is set here.
  if ((modifiers & (Qt::AltModifier | Qt::MetaModifier)) && !(modifiers & Qt::ControlModifier)) {
    return false;
  }
  // A character outside the basic plane arrives as two UTF-16 units; its first unit is not
  // printable by itself, so the pair is checked explicitly.
  return c.isPrint() || c.category() == QChar::Other_PrivateUse ||
         (c.isHighSurrogate() && text.size() > 1 && text.at(1).isLowSurrogate());
}

// Looks the text up in QLineEdit's translation context, so Qt's own translations serve the menu.
// The part after the tab is only displayed in the shortcut column; the key itself is handled in
// EditingKey.
QString MenuText(const char* text, QKeySequence::StandardKey key) {
  QString shown = QCoreApplication::translate("QLineEdit", text);
  const QString shortcut = QKeySequence(key).toString(QKeySequence::NativeText);
  if (!shortcut.isEmpty()) shown += u'\t' + shortcut;
  return shown;
}

}  // namespace

Field::Field(QWidget* parent) : QWidget(parent) {
  InstallFieldAccessibility();
  setFocusPolicy(Qt::StrongFocus);
  // Without this attribute Qt delivers no input method events to a plain QWidget.
  setAttribute(Qt::WA_InputMethodEnabled);
  setBackgroundRole(QPalette::Base);
  setCursor(Qt::IBeamCursor);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

// Passes false for edited, so text set by the program does not emit Edited().
void Field::setText(const QString& text) {
  Apply([&text](FieldText& model) { model.Reset(text); }, false);
}

void Field::setFrame(bool frame) {
  frame_ = frame;
  update();
}

void Field::setCursorPosition(int position) { MoveCursor(position, false); }

// Gives -1 when nothing is selected, as QLineEdit does, so callers must test for it before using
// the value as an index.
int Field::selectionStart() const { return model_.HasSelection() ? model_.SelectionStart() : -1; }

void Field::setSelection(int start, int length) {
  Apply([=](FieldText& model) { model.Select(start, start + length); }, false);
}

void Field::selectAll() { setSelection(0, static_cast<int>(model_.Text().size())); }

// Moving the cursor to where it already is, without marking, drops the selection and leaves the
// text alone.
void Field::deselect() { MoveCursor(model_.Cursor(), false); }

// The inserted text replaces the selection; cut(), the menu's Delete and input method replacements
// rely on this, the first two by inserting an empty string.
void Field::insert(const QString& text) {
  Apply([&text](FieldText& model) { model.Insert(text); });
}

void Field::undo() {
  Apply([](FieldText& model) { model.Undo(); });
}

void Field::redo() {
  Apply([](FieldText& model) { model.Redo(); });
}

void Field::cut() {
  // Without a selection the clipboard keeps its content. Below, the copy has to come first,
  // because the insert removes the selected text.
  if (!model_.HasSelection()) return;
  copy();
  insert(QString());
}

void Field::copy() const { CopyTo(QClipboard::Clipboard); }

void Field::paste() { PasteFrom(QClipboard::Clipboard); }

void Field::CopyTo(QClipboard::Mode mode) const {
  if (!model_.HasSelection()) return;
  QClipboard* clipboard = QGuiApplication::clipboard();
  // The separate mouse selection exists only on some platforms, such as X11; elsewhere nothing is
  // copied for it.
  if (mode == QClipboard::Selection && !clipboard->supportsSelection()) return;
  clipboard->setText(model_.SelectedText(), mode);
}

// A paste is an undo step of its own.
void Field::PasteFrom(QClipboard::Mode mode) {
  const QString pasted = QGuiApplication::clipboard()->text(mode);
  // An empty clipboard still replaces a selection, that is, removes it. With neither text nor
  // selection the method leaves before Separate, so the undo step in progress is not split for
  // nothing.
  if (pasted.isEmpty() && !model_.HasSelection()) return;
  model_.Separate();
  insert(pasted);
  model_.Separate();
}

// Runs a change of the text, cursor or selection; then lays out again where
// needed, redraws and tells whoever listens.
void Field::Apply(const std::function<void(FieldText&)>& change, bool edited) {
  // Held only while a screen reader listens: holding it makes the edit copy
  // the whole text.
  const QString before = QAccessible::isActive() ? model_.Text() : QString();
  // The revision stands in for comparing the texts, which would be slow for a huge one; it also
  // shows when a change had no effect, such as an undo that leaves the text as it was.
  const unsigned revision = model_.Revision();
  const int cursor = model_.Cursor();
  const int anchor = model_.Anchor();
  change(model_);
  const bool text_changed = model_.Revision() != revision;
  if (text_changed) {
    // Comes before the notifications, so that a client asking for a rectangle in reply gets one
    // laid out from the new text.
    view_.Invalidate();
    NotifyTextChanged(this, before, model_.Text());
  }
  if (model_.Cursor() != cursor) NotifyCursorMoved(this, model_.Cursor());
  // The selection runs between anchor and cursor, so a move of either one can change it.
  if (model_.Anchor() != anchor || model_.Cursor() != cursor) {
    NotifySelectionChanged(this, model_.SelectionStart(), model_.SelectionEnd());
  }
  RestartBlink();
  update();
  // Emitted last, when layout, notifications and blinking are settled, so a slot can read the
  // field or change it again.
  if (text_changed && edited) emit Edited();
}

void Field::MoveCursor(int position, bool mark) {
  Apply([=](FieldText& model) { model.MoveTo(position, mark); }, false);
}

// Right and Left step forwards and backwards in the reading direction; with
// a selection and no Shift, a step only collapses the selection.
void Field::StepCursor(bool forward, bool by_word, bool mark) {
  // In a right-to-left text the Right key arrives as forward and has to go to the previous
  // position, which lies to the right on screen.
  if (TextDirection() == Qt::RightToLeft) forward = !forward;
  // With 2 to 6 selected, a forward step goes to 6 and a backward one to 2, not one further. Word
  // steps are left out: they drop the selection and start from the cursor.
  if (model_.HasSelection() && !mark && !by_word) {
    MoveCursor(forward ? model_.SelectionEnd() : model_.SelectionStart(), false);
    return;
  }
  const QTextLayout::CursorMode mode =
      by_word ? QTextLayout::SkipWords : QTextLayout::SkipCharacters;
  const int target = forward ? NextCursorPosition(model_.Text(), model_.Cursor(), mode)
                             : PreviousCursorPosition(model_.Text(), model_.Cursor(), mode);
  MoveCursor(target, mark);
}

// Delete takes the next grapheme cluster; the word keys take the text to
// the word's end or start as a step of its own.
void Field::RemoveStep(bool forward, bool by_word) {
  Apply([=](FieldText& model) {
    // A selection is removed alone, whichever key was pressed; no further character or word goes
    // with it.
    if (model.HasSelection()) {
      model.RemoveSelection();
      return;
    }
    const QTextLayout::CursorMode mode =
        by_word ? QTextLayout::SkipWords : QTextLayout::SkipCharacters;
    const int cursor = model.Cursor();
    const int target = forward ? NextCursorPosition(model.Text(), cursor, mode)
                               : PreviousCursorPosition(model.Text(), cursor, mode);
    if (by_word) model.Separate();
    // Going backwards, target lies before cursor, for example cursor 9 and target 4, so Remove
    // receives its bounds in either order.
    model.Remove(cursor, target);
  });
}

// Returns true for any key it recognizes, even if there was nothing to undo or cut, so such a key
// does not travel on to the window. False means nothing was done and keyPressEvent may try the key
// as text.
bool Field::EditingKey(QKeyEvent* event) {
  const bool word_forward = event->matches(QKeySequence::MoveToNextWord);
  if (event->matches(QKeySequence::Undo)) {
    undo();
  } else if (event->matches(QKeySequence::Redo)) {
    redo();
  } else if (event->matches(QKeySequence::SelectAll)) {
    selectAll();
  } else if (event->matches(QKeySequence::Copy)) {
    copy();
  } else if (event->matches(QKeySequence::Paste)) {
    paste();
  } else if (event->matches(QKeySequence::Cut)) {
    cut();
  } else if (event->matches(QKeySequence::DeleteCompleteLine)) {
    // The field has one line, so the complete line is the whole text; cut() also leaves it on the
    // clipboard.
    selectAll();
    cut();
  } else if (event->matches(QKeySequence::MoveToStartOfLine) ||
             event->matches(QKeySequence::MoveToStartOfBlock)) {
    MoveCursor(0, false);
  } else if (event->matches(QKeySequence::MoveToEndOfLine) ||
             event->matches(QKeySequence::MoveToEndOfBlock)) {
    MoveCursor(static_cast<int>(model_.Text().size()), false);
  } else if (event->matches(QKeySequence::SelectStartOfLine) ||
             event->matches(QKeySequence::SelectStartOfBlock)) {
    MoveCursor(0, true);
  } else if (event->matches(QKeySequence::SelectEndOfLine) ||
             event->matches(QKeySequence::SelectEndOfBlock)) {
    MoveCursor(static_cast<int>(model_.Text().size()), true);
  } else if (event->matches(QKeySequence::MoveToNextChar)) {
    // The flags of StepCursor are forward, by word and mark, in this order; mark extends the
    // selection.
    StepCursor(true, false, false);
  } else if (event->matches(QKeySequence::MoveToPreviousChar)) {
    StepCursor(false, false, false);
  } else if (event->matches(QKeySequence::SelectNextChar)) {
    StepCursor(true, false, true);
  } else if (event->matches(QKeySequence::SelectPreviousChar)) {
    StepCursor(false, false, true);
  } else if (word_forward || event->matches(QKeySequence::MoveToPreviousWord)) {
    StepCursor(word_forward, true, false);
  } else if (event->matches(QKeySequence::SelectNextWord)) {
    StepCursor(true, true, true);
  } else if (event->matches(QKeySequence::SelectPreviousWord)) {
    StepCursor(false, true, true);
  } else if (event->matches(QKeySequence::Delete)) {
    RemoveStep(true, false);
  } else if (event->matches(QKeySequence::DeleteEndOfWord)) {
    RemoveStep(true, true);
  } else if (event->matches(QKeySequence::DeleteStartOfWord)) {
    // Shift and the keypad flag are tolerated. With other modifiers Backspace is left unhandled
    // here, unless a sequence above has matched it, and its control character is not typed as text
    // either.
    RemoveStep(false, true);
  } else if (event->key() == Qt::Key_Backspace &&
             !(event->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier))) {
    Apply([](FieldText& model) { model.Backspace(); });
  } else {
    return false;
  }
  return true;
}

void Field::keyPressEvent(QKeyEvent* event) {
  // Has to come first: TypesText would accept the key and insert the layout's own character. With
  // a decimal mark of "," the keypad key types "," even where the layout sends ".".
  if (IsKeypadDecimal(event)) {
    insert(QString(QChar::fromLatin1(core::DecimalMark())));
  } else if (EditingKey(event)) {
    // The X11 selection follows what the keyboard selects.
    if (model_.HasSelection()) CopyTo(QClipboard::Selection);
  } else if (TypesText(event)) {
    insert(event->text());
  } else {
    // Enter, Escape, Up, Down and shortcuts belong to the window.
    event->ignore();
    return;
  }
  event->accept();
}

void Field::inputMethodEvent(QInputMethodEvent* event) {
  if (!event->commitString().isEmpty() || event->replacementLength() > 0) {
    // The replacement start is relative to the cursor: with the cursor at 10, a start of -3 and a
    // length of 2 select 7 to 9, which the insert then replaces. An empty commit with a length
    // above zero just deletes that range.
    if (event->replacementLength() > 0 || event->replacementStart() != 0) {
      const int start = model_.Cursor() + event->replacementStart();
      setSelection(start, event->replacementLength());
    }
    insert(event->commitString());
  }
  // Without a cursor attribute the cursor stands at the end of the preedit text.
  int preedit_cursor = static_cast<int>(event->preeditString().size());
  for (const QInputMethodEvent::Attribute& attribute : event->attributes()) {
    if (attribute.type == QInputMethodEvent::Cursor) preedit_cursor = attribute.start;
  }
  // The preedit text goes to the view only, so it enters neither the model nor the undo steps
  // until it is committed. An empty one clears what was shown before.
  view_.SetPreedit(event->preeditString(), preedit_cursor);
  update();
  event->accept();
}

QVariant Field::inputMethodQuery(Qt::InputMethodQuery query) const {
  // Input methods see the text near the cursor only: a megabyte would be
  // sent on every keystroke.
  constexpr int kSurrounding = 1024;
  const int cursor = model_.Cursor();
  // Positions are reported relative to this start. With the cursor at 3000 it is 1976, the cursor
  // is reported as 1024 and the text sent covers 1976 to 4024; with the cursor at 100 it is 0.
  const int from = std::max(0, cursor - kSurrounding);
  switch (query) {
    case Qt::ImCursorRectangle:
      return cursorRect();
    case Qt::ImFont:
      return font();
    case Qt::ImCursorPosition:
      return cursor - from;
    case Qt::ImAnchorPosition:
      // An anchor outside the excerpt is moved to its edge, so that it stays a valid position in
      // the text sent.
      return std::clamp(model_.Anchor(), from, cursor + kSurrounding) - from;
    case Qt::ImSurroundingText:
      return model_.Text().mid(from, cursor + kSurrounding - from);
    case Qt::ImCurrentSelection:
      return model_.SelectedText();
    case Qt::ImReadOnly:
      return false;
    default:
      return QWidget::inputMethodQuery(query);
  }
}

void Field::focusInEvent(QFocusEvent* event) {
  const Qt::FocusReason reason = event->reason();
  // Arriving by keyboard selects all, so typing replaces the old text. A mouse click is left out,
  // since its press places the cursor, and an existing selection is kept.
  if ((reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason ||
       reason == Qt::ShortcutFocusReason) &&
      !model_.HasSelection()) {
    selectAll();
  }
  RestartBlink();
  update();
  QWidget::focusInEvent(event);
}

void Field::focusOutEvent(QFocusEvent* event) {
  const Qt::FocusReason reason = event->reason();
  // The selection survives a switch to another window and a popup; the context menu needs it for
  // Cut, Copy and Delete.
  if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) deselect();
  blink_.stop();
  cursor_shown_ = false;
  update();
  QWidget::focusOutEvent(event);
  // Comes last, when the field has finished its own handling of the lost focus.
  if (MovesToAnotherControl(reason)) emit Exit();
}

void Field::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::MiddleButton) {
    // The middle button's press places the cursor and its release pastes there, if the pointer is
    // still inside the field.
    MoveCursor(cursorPositionAt(event->position().toPoint()), false);
    return;
  }
  if (event->button() != Qt::LeftButton) return;
  const QPoint at = event->position().toPoint();
  // Qt has no triple click event: a left press soon after a double click, and close to it, counts
  // as one and selects the whole text.
  if (triple_click_.isActive() &&
      (at - triple_click_at_).manhattanLength() < QApplication::startDragDistance()) {
    selectAll();
    return;
  }
  MoveCursor(cursorPositionAt(at), event->modifiers() & Qt::ShiftModifier);
}

void Field::mouseMoveEvent(QMouseEvent* event) {
  if (event->buttons() & Qt::LeftButton)
    MoveCursor(cursorPositionAt(event->position().toPoint()), true);
}

void Field::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) {
    CopyTo(QClipboard::Selection);
  } else if (event->button() == Qt::MiddleButton && rect().contains(event->position().toPoint()) &&
             QGuiApplication::clipboard()->supportsSelection()) {
    PasteFrom(QClipboard::Selection);
  }
}

void Field::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  const WordSpan word = WordAt(model_.Text(), cursorPositionAt(event->position().toPoint()));
  setSelection(word.start, word.end - word.start);
  CopyTo(QClipboard::Selection);
  // Starts the time within which the next press makes a triple click; mousePressEvent also
  // compares the place stored below.
  triple_click_.start(QGuiApplication::styleHints()->mouseDoubleClickInterval(), this);
  triple_click_at_ = event->position().toPoint();
}

void Field::contextMenuEvent(QContextMenuEvent* event) {
  QMenu menu(this);
  const bool selected = model_.HasSelection();
  // Read before the menu opens, like the selection, since exec() blocks until the menu is closed.
  const bool pastable = !QGuiApplication::clipboard()->text().isEmpty();
  const auto add = [&](const char* text, QKeySequence::StandardKey key, bool enabled,
                       void (Field::*run)()) {
    QAction* action = menu.addAction(MenuText(text, key), this, run);
    action->setEnabled(enabled);
  };
  add("&Undo", QKeySequence::Undo, model_.CanUndo(), &Field::undo);
  add("&Redo", QKeySequence::Redo, model_.CanRedo(), &Field::redo);
  menu.addSeparator();
  add("Cu&t", QKeySequence::Cut, selected, &Field::cut);
  // copy() is const, so its pointer does not fit the type of run in add; hence the separate
  // lambda.
  QAction* copy_action =
      menu.addAction(MenuText("&Copy", QKeySequence::Copy), this, [this] { copy(); });
  copy_action->setEnabled(selected);
  add("&Paste", QKeySequence::Paste, pastable, &Field::paste);
  QAction* remove = menu.addAction(QCoreApplication::translate("QLineEdit", "Delete"), this,
                                   [this] { insert(QString()); });
  remove->setEnabled(selected);
  menu.addSeparator();
  add("Select All", QKeySequence::SelectAll, !model_.Text().isEmpty(), &Field::selectAll);
  menu.exec(event->globalPos());
}

void Field::changeEvent(QEvent* event) {
  switch (event->type()) {
    case QEvent::FontChange:
    case QEvent::LayoutDirectionChange:
    case QEvent::StyleChange:
      // These changes alter the shape or place of the text without touching the model's revision,
      // so Apply would not notice them.
      view_.Invalidate();
      update();
      break;
    default:
      break;
  }
  QWidget::changeEvent(event);
}

void Field::timerEvent(QTimerEvent* event) {
  if (event->timerId() == blink_.timerId()) {
    cursor_shown_ = !cursor_shown_;
    // Only the cursor's strip is redrawn on each blink, widened by a pixel on both sides.
    update(cursorRect().adjusted(-1, 0, 1, 0));
  } else if (event->timerId() == triple_click_.timerId()) {
    triple_click_.stop();
  } else {
    QWidget::timerEvent(event);
  }
}

// The cursor shows at once after any change and then blinks while the field
// has the focus; a flash time of zero means a steady cursor.
void Field::RestartBlink() {
  if (!hasFocus()) return;
  cursor_shown_ = true;
  const int flash = QGuiApplication::styleHints()->cursorFlashTime();
  // The flash time covers a whole cycle, so 1000 ms gives 500 ms shown and 500 ms hidden. Below 2
  // the half would be 0, a timer that fires without pause.
  if (flash >= 2) {
    blink_.start(flash / 2, this);
  } else {
    blink_.stop();
  }
}

void Field::InitStyleOption(QStyleOptionFrame* option) const {
  option->initFrom(this);
  option->rect = contentsRect();
  // A width of 0 is how a field without a frame is drawn; painting, text placement and size hints
  // all take it from here.
  option->lineWidth = frame_ ? style()->pixelMetric(QStyle::PM_DefaultFrameWidth, option, this) : 0;
  option->midLineWidth = 0;
  option->state |= QStyle::State_Sunken;
  option->features = QStyleOptionFrame::None;
}

// The line the text sits on, centred in the frame's inside.
QRect Field::LineRect() const {
  QStyleOptionFrame option;
  InitStyleOption(&option);
  const QRect inside = style()->subElementRect(QStyle::SE_LineEditContents, &option, this);
  const int height = fontMetrics().height();
  // Adding 1 rounds an odd remainder up: an inside height of 20 and a font height of 15 give (20 -
  // 15 + 1) / 2 = 3 pixels above the text.
  return {inside.x() + kHorizontalMargin, inside.y() + (inside.height() - height + 1) / 2,
          inside.width() - 2 * kHorizontalMargin, height};
}

// The text reads in the direction of its first strong character, whatever
// the field's own direction (which only places a short text left or right);
// a text with none reads left to right. Looked up once per change of the
// text.
Qt::LayoutDirection Field::TextDirection() const {
  // An empty text has no character to go by, so the field's own direction decides. This returns
  // before the stored direction is touched.
  if (model_.Text().isEmpty()) return layoutDirection();
  if (direction_revision_ != model_.Revision()) {
    direction_revision_ = model_.Revision();
    text_direction_ = model_.Text().isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight;
  }
  return text_direction_;
}

// The way to reach view_ for anything that depends on layout: it first passes on the current text,
// cursor, font, direction and width, so callers need not know whether something changed.
const FieldView& Field::View() const {
  const Qt::Alignment alignment = QStyle::visualAlignment(layoutDirection(), Qt::AlignLeft);
  view_.Follow(model_.Text(), model_.Cursor(), font(), TextDirection(), alignment,
               LineRect().width());
  return view_;
}

// Only the horizontal place counts; a point above or below the line gives the same position as one
// on it.
int Field::cursorPositionAt(const QPoint& point) const {
  return View().PositionAt(point.x() - LineRect().x());
}

QRect Field::characterRect(int position) const {
  const QRect line = LineRect();
  const FieldView& view = View();
  // Gives an empty rectangle unless the view shows both edges of the character.
  if (!view.Shows(position) || !view.Shows(position + 1)) return {};
  const int left = qRound(view.XOf(position));
  const int right = qRound(view.XOf(position + 1));
  // In right-to-left text the next position lies further left: edges at 30 and 22 give a rectangle
  // from 22 with a width of 8.
  return {line.x() + std::min(left, right), line.y(), std::abs(right - left), line.height()};
}

QRect Field::cursorRect() const {
  const QRect line = LineRect();
  const int x = line.x() + qRound(View().XOf(model_.Cursor()));
  const int width = style()->pixelMetric(QStyle::PM_TextCursorWidth, nullptr, this);
  // Leaves room on both sides of the cursor's place: at x 50 with a width of 1 it covers pixels 49
  // to 51.
  return {x - width, line.y(), 2 * width + 1, line.height()};
}

void Field::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  QStyleOptionFrame panel;
  InitStyleOption(&panel);
  style()->drawPrimitive(QStyle::PE_PanelLineEdit, &panel, &painter, this);
  const QRect inside = style()->subElementRect(QStyle::SE_LineEditContents, &panel, this);
  // Set after the panel is drawn, so the frame is painted whole and a long text cannot run over
  // it.
  painter.setClipRect(inside);

  const FieldView& view = View();
  const QRect line = LineRect();
  // Keeps the baseline in place when the laid out line has a taller ascent than the font: with 14
  // against 12 the origin moves up by 2.
  const QPointF origin(line.x(), line.y() - (view.Ascent() - fontMetrics().ascent()));
  painter.setPen(palette().color(QPalette::Text));
  // The value -1 stands for no cursor: without the focus, or in the hidden half of a blink.
  const int cursor = hasFocus() && cursor_shown_ ? model_.Cursor() : -1;
  view.Draw(&painter, origin, model_.SelectionStart(), model_.SelectionEnd(), palette(), cursor,
            style()->pixelMetric(QStyle::PM_TextCursorWidth, nullptr, this));
}

QSize Field::sizeHint() const {
  const QFontMetrics metrics = fontMetrics();
  QStyleOptionFrame option;
  InitStyleOption(&option);
  // Room for 17 letters x: at 7 pixels each the text part is 17 * 7 + 4 = 123 wide. The style then
  // adds its frame.
  const QSize text(metrics.horizontalAdvance(u'x') * 17 + 2 * kHorizontalMargin,
                   std::max(metrics.height(), 14) + 2 * kVerticalMargin);
  return style()->sizeFromContents(QStyle::CT_LineEdit, &option, text, this);
}

QSize Field::minimumSizeHint() const {
  const QFontMetrics metrics = fontMetrics();
  QStyleOptionFrame option;
  InitStyleOption(&option);
  // Enough for the font's widest character, without the lower limit of 14 on the height that
  // sizeHint() applies.
  const QSize text(metrics.maxWidth() + 2 * kHorizontalMargin,
                   metrics.height() + 2 * kVerticalMargin);
  return style()->sizeFromContents(QStyle::CT_LineEdit, &option, text, this);
}

}  // namespace ui
