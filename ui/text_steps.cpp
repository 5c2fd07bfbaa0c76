/*
 * Steps a cursor by laying out only a stretch of the text and translating positions into it and
 * back. The two step functions differ just in the layout call they hand to StepWithin, and WordAt
 * combines them in word mode. DisplayForm replaces characters one for one, so positions stay valid
 * in its result.
 */
#include "ui/text_steps.h"

#include <algorithm>

namespace ui {

namespace {

// Far enough for any cluster or word met in practice.
constexpr int kReach = 1024;

struct Stretch {
  int start;
  int end;
};

Stretch StretchAround(const QString& text, int position) {
  Stretch stretch{std::max(0, position - kReach),
                  std::min(static_cast<int>(text.size()), position + kReach)};
  // Never split a surrogate pair at the stretch's edges.
  if (stretch.start > 0 && text.at(stretch.start).isLowSurrogate()) --stretch.start;
  if (stretch.end < text.size() && text.at(stretch.end).isLowSurrogate()) ++stretch.end;
  return stretch;
}

template <typename Step>
int StepWithin(const QString& text, int position, Step step) {
  const Stretch stretch = StretchAround(text, position);
  const QTextLayout layout(text.mid(stretch.start, stretch.end - stretch.start));
  // For position 5000 a stretch starting at 3976 makes the layout step from 1024; adding 3976
  // restores the text's own position.
  return stretch.start + step(layout, position - stretch.start);
}

}  // namespace

int NextCursorPosition(const QString& text, int position, QTextLayout::CursorMode mode) {
  return StepWithin(text, position, [mode](const QTextLayout& layout, int at) {
    return layout.nextCursorPosition(at, mode);
  });
}

int PreviousCursorPosition(const QString& text, int position, QTextLayout::CursorMode mode) {
  return StepWithin(text, position, [mode](const QTextLayout& layout, int at) {
    return layout.previousCursorPosition(at, mode);
  });
}

WordSpan WordAt(const QString& text, int position) {
  // Stepping back from one further on keeps a word's first letter in its word: in "ab cd",
  // position 3 gives start 3, not 0.
  const int after = std::min(position + 1, static_cast<int>(text.size()));
  const int start = PreviousCursorPosition(text, after, QTextLayout::SkipWords);
  // A word step also crosses the blanks that follow: from 0 in "ab cd" it reaches 3, trimmed to 2.
  int end = NextCursorPosition(text, start, QTextLayout::SkipWords);
  while (end > position && end > start && text.at(end - 1).isSpace()) --end;
  return {start, end};
}

QString DisplayForm(QString text) {
  for (QChar& c : text) {
    if ((c.unicode() < 0x20 && c != u'\t') || c == QChar::LineSeparator ||
        c == QChar::ParagraphSeparator || c == QChar::ObjectReplacementCharacter) {
      c = u' ';
    }
  }
  return text;
}

}  // namespace ui
