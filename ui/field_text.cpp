/*
 * Edits a text with a cursor and an anchor and records how to take each edit back. Insertions and
 * removals all end in Replace(), which adds to the running undo step; moving, selecting, undoing
 * and redoing close that step. The steps before `done_` can be undone, those from it on redone.
 */
#include "ui/field_text.h"

#include <algorithm>

namespace ui {

QString FieldText::SelectedText() const {
  return text_.mid(SelectionStart(), SelectionEnd() - SelectionStart());
}

void FieldText::Reset(const QString& text) {
  text_ = text;
  cursor_ = anchor_ = static_cast<int>(text_.size());
  steps_.clear();
  done_ = 0;
  step_open_ = false;
  ++revision_;
}

void FieldText::MoveTo(int position, bool mark) {
  Separate();
  cursor_ = std::clamp(position, 0, static_cast<int>(text_.size()));
  if (!mark) anchor_ = cursor_;
}

// The cursor goes to `end`, so a start greater than the end makes a backward selection.
void FieldText::Select(int start, int end) {
  Separate();
  const int size = static_cast<int>(text_.size());
  anchor_ = std::clamp(start, 0, size);
  cursor_ = std::clamp(end, 0, size);
}

void FieldText::Insert(const QString& text) {
  if (text.isEmpty() && !HasSelection()) return;
  Replace(SelectionStart(), SelectionEnd(), text);
}

void FieldText::RemoveSelection() {
  if (HasSelection()) Replace(SelectionStart(), SelectionEnd(), QString());
}

void FieldText::Remove(int start, int end) {
  const int size = static_cast<int>(text_.size());
  start = std::clamp(start, 0, size);
  end = std::clamp(end, 0, size);
  if (start != end) Replace(std::min(start, end), std::max(start, end), QString());
}

void FieldText::Backspace() {
  if (HasSelection()) {
    RemoveSelection();
    return;
  }
  if (cursor_ == 0) return;
  int start = cursor_ - 1;
  // A surrogate pair goes as a whole: with the cursor at 3 behind a pair at 1 and 2, the start
  // moves from 2 to 1.
  if (start > 0 && text_.at(start).isLowSurrogate() && text_.at(start - 1).isHighSurrogate()) {
    --start;
  }
  Replace(start, cursor_, QString());
}

void FieldText::Replace(int start, int end, const QString& inserted) {
  if (!step_open_) {
    // A new edit drops the undone steps, so the step pushed here is the last one and back() stays
    // the running step.
    steps_.resize(done_);
    steps_.push_back({{}, cursor_, anchor_});
    ++done_;
    step_open_ = true;
  }
  Step& step = steps_.back();
  step.edits.push_back({start, text_.mid(start, end - start), inserted});
  text_.replace(start, end - start, inserted);
  cursor_ = anchor_ = start + static_cast<int>(inserted.size());
  step.cursor_after = step.anchor_after = cursor_;
  ++revision_;
}

void FieldText::Undo() {
  Separate();
  if (!CanUndo()) return;
  const Step& step = steps_[--done_];
  // Backwards, because each position holds only for the text as the edits before it left it.
  for (auto edit = step.edits.rbegin(); edit != step.edits.rend(); ++edit) {
    text_.replace(edit->position, edit->inserted.size(), edit->removed);
  }
  cursor_ = step.cursor_before;
  anchor_ = step.anchor_before;
  ++revision_;
}

void FieldText::Redo() {
  Separate();
  if (!CanRedo()) return;
  const Step& step = steps_[done_++];
  for (const Edit& edit : step.edits) {
    text_.replace(edit.position, edit.removed.size(), edit.inserted);
  }
  cursor_ = step.cursor_after;
  anchor_ = step.anchor_after;
  ++revision_;
}

}  // namespace ui
