#include "ui/window/bounded_line_edit.h"

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QTimer>
#include <memory>

namespace ui {

bool TypesText(const QKeyEvent* event) {
  constexpr Qt::KeyboardModifiers kCommandModifiers =
      Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;
  const QString text = event->text();
  return !text.isEmpty() && text.front().isPrint() && !(event->modifiers() & kCommandModifiers);
}

namespace {

QString ClipboardText(QClipboard::Mode mode) { return QGuiApplication::clipboard()->text(mode); }

}  // namespace

BoundedLineEdit::BoundedLineEdit(QWidget* parent) : QLineEdit(parent) {
  // Qt's own cut at the bound stays as the last safeguard; the checks below
  // refuse before it could act.
  setMaxLength(static_cast<int>(kMaxCharacters));
}

qsizetype BoundedLineEdit::SelectedLength() const { return selectedText().size(); }

bool BoundedLineEdit::Admits(qsizetype removed, qsizetype inserted) {
  if (text().size() - removed + inserted <= kMaxCharacters) return true;
  emit Refused();
  return false;
}

void BoundedLineEdit::keyPressEvent(QKeyEvent* event) {
  if (event->matches(QKeySequence::Paste)) {
    if (!isReadOnly() && !Admits(SelectedLength(), ClipboardText(QClipboard::Clipboard).size())) {
      event->accept();
      return;
    }
  } else if (TypesText(event) && !isReadOnly() && !Admits(SelectedLength(), event->text().size())) {
    event->accept();
    return;
  }
  QLineEdit::keyPressEvent(event);
}

void BoundedLineEdit::inputMethodEvent(QInputMethodEvent* event) {
  const QString commit = event->commitString();
  if (!commit.isEmpty()) {
    const qsizetype removed =
        event->replacementLength() != 0 ? qsizetype{event->replacementLength()} : SelectedLength();
    if (!Admits(removed, commit.size())) {
      event->accept();
      return;
    }
  }
  QLineEdit::inputMethodEvent(event);
}

// The X11 selection pastes with the middle button at the caret.
void BoundedLineEdit::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::MiddleButton && !isReadOnly() &&
      QGuiApplication::clipboard()->supportsSelection() &&
      !Admits(0, ClipboardText(QClipboard::Selection).size())) {
    event->accept();
    return;
  }
  QLineEdit::mouseReleaseEvent(event);
}

// A text moved within the field keeps its length. The refusal waits for the
// drag to end, so that its message does not open inside the drop.
void BoundedLineEdit::dropEvent(QDropEvent* event) {
  const bool from_here = event->source() == this;
  const qsizetype inserted = event->mimeData()->hasText() ? event->mimeData()->text().size() : 0;
  if (!from_here && text().size() + inserted > kMaxCharacters) {
    event->ignore();
    QTimer::singleShot(0, this, &BoundedLineEdit::Refused);
    return;
  }
  QLineEdit::dropEvent(event);
}

// Qt's own menu, with its Paste checked like the key. Qt names its menu's
// actions by nothing but their texts, which end in their shortcut.
void BoundedLineEdit::contextMenuEvent(QContextMenuEvent* event) {
  const std::unique_ptr<QMenu> menu(createStandardContextMenu());
  const QString paste_key =
      u'\t' + QKeySequence(QKeySequence::Paste).toString(QKeySequence::NativeText);
  for (QAction* action : menu->actions()) {
    if (!action->text().endsWith(paste_key)) continue;
    disconnect(action, &QAction::triggered, nullptr, nullptr);
    connect(action, &QAction::triggered, this, &BoundedLineEdit::PasteWithin);
  }
  menu->exec(event->globalPos());
}

void BoundedLineEdit::PasteWithin() {
  if (Admits(SelectedLength(), ClipboardText(QClipboard::Clipboard).size())) paste();
}

}  // namespace ui
