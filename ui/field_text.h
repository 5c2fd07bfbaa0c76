#pragma once

#include <QString>
#include <algorithm>
#include <vector>

namespace ui {

// The text of a single-line field with its cursor, selection and undo
// history. Consecutive edits with no cursor move between them make one undo
// step, so undo takes back a typed word at once.
class FieldText {
 public:
  const QString& Text() const { return text_; }
  int Cursor() const { return cursor_; }
  int Anchor() const { return anchor_; }
  bool HasSelection() const { return cursor_ != anchor_; }
  int SelectionStart() const { return std::min(cursor_, anchor_); }
  int SelectionEnd() const { return std::max(cursor_, anchor_); }
  QString SelectedText() const;
  // Changes whenever the text does.
  unsigned Revision() const { return revision_; }

  // A new text with no history; the cursor at its end.
  void Reset(const QString& text);

  // Moves the cursor; with `mark` the anchor stays, extending the selection.
  void MoveTo(int position, bool mark);
  void Select(int start, int end);

  // Replaces the selection (or inserts at the cursor) with `text`.
  void Insert(const QString& text);
  void RemoveSelection();
  void Remove(int start, int end);
  // The code point before the cursor, or the selection.
  void Backspace();

  // Ends the running undo step: the next edit starts a new one.
  void Separate() { step_open_ = false; }
  bool CanUndo() const { return done_ > 0; }
  bool CanRedo() const { return done_ < steps_.size(); }
  void Undo();
  void Redo();

 private:
  struct Edit {
    int position;
    QString removed;
    QString inserted;
  };
  struct Step {
    std::vector<Edit> edits;
    int cursor_before;
    int anchor_before;
    int cursor_after = 0;
    int anchor_after = 0;
  };

  void Replace(int start, int end, const QString& inserted);

  QString text_;
  int cursor_ = 0;
  int anchor_ = 0;
  unsigned revision_ = 0;
  std::vector<Step> steps_;
  std::size_t done_ = 0;
  bool step_open_ = false;
};

}  // namespace ui
