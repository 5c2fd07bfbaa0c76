#pragma once

#include <QString>
#include <QTextLayout>

namespace ui {

// Cursor steps through a text the way a line edit takes them: by grapheme
// cluster, or by word (QTextLayout's rules). Only a bounded stretch around
// the position is examined, so a step costs the same in a text of any
// length; a cluster or word longer than that stretch is crossed in parts.
int NextCursorPosition(const QString& text, int position, QTextLayout::CursorMode mode);
int PreviousCursorPosition(const QString& text, int position, QTextLayout::CursorMode mode);

// The word around `position` for a double click: from its start to its end,
// trailing blanks left out.
struct WordSpan {
  int start;
  int end;
};
WordSpan WordAt(const QString& text, int position);

// The text as a single line shows it: control characters and line breaks
// become spaces, so that fonts without glyphs for them draw no boxes.
QString DisplayForm(QString text);

}  // namespace ui
