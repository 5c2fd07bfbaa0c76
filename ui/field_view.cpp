/*
 * Lays out a window of the text as one long line and maps between text positions, layout indices
 * and pixels. Follow() must run first: it renews the layout if needed and then scrolls, and the
 * queries and Draw() read the line and the scroll offset it leaves. A layout index is the position
 * less the window's start, plus the length of any composed text before it; a pixel on the line is
 * the layout's x less the scroll offset.
 */
#include "ui/field_view.h"

#include <QPainter>
#include <QPalette>
#include <QTextLine>
#include <algorithm>
#include <cmath>

#include "ui/text_steps.h"

namespace ui {

namespace {

// Characters laid out at a time: far more than any field shows.
constexpr int kWindow = 4096;
// The window moves once the cursor comes this close to one of its ends.
constexpr int kMargin = 1024;

}  // namespace

void FieldView::SetPreedit(const QString& text, int cursor) {
  preedit_ = text;
  preedit_cursor_ = cursor;
  stale_ = true;
}

// An end of the window needs the margin only where text goes on beyond it. With a window from 2952
// to 7048 in a text of 10000, the cursor may range from 3976 to 6024 before the window moves.
bool FieldView::KeepsWindow(int size, int cursor) const {
  if (!laid_out_ || end_ > size) return false;
  const bool clear_of_start = start_ == 0 || cursor >= start_ + kMargin;
  const bool clear_of_end = end_ == size || cursor <= end_ - kMargin;
  return cursor >= start_ && cursor <= end_ && clear_of_start && clear_of_end;
}

void FieldView::Follow(const QString& text, int cursor, const QFont& font,
                       Qt::LayoutDirection direction, Qt::Alignment alignment, int width) {
  const int size = static_cast<int>(text.size());
  if (font != font_ || direction != direction_) stale_ = true;
  // Composed text is part of the layout at a fixed index, so it has to be laid out again when the
  // cursor moves.
  if (!preedit_.isEmpty() && cursor != preedit_at_) stale_ = true;
  // This compares lengths and positions only; a change that keeps the length is noticed through
  // Invalidate().
  const bool keep = size <= kWindow ? end_ == size : KeepsWindow(size, cursor);
  if (stale_ || !keep) {
    const bool was_laid_out = laid_out_;
    const int old_start = start_;
    font_ = font;
    direction_ = direction;
    LayOut(text, cursor);
    // The window moved under the cursor: the cursor keeps its place on the
    // screen and the text slides past it.
    if (was_laid_out && start_ != old_start) {
      hscroll_ = layout_.lineAt(0).cursorToX(LayoutIndex(cursor)) - cursor_screen_x_;
    }
  }
  Scroll(cursor, alignment, width);
}

void FieldView::LayOut(const QString& text, int cursor) {
  const int size = static_cast<int>(text.size());
  if (size <= kWindow) {
    start_ = 0;
    end_ = size;
  } else if (!KeepsWindow(size, cursor)) {
    // The cursor gets half a window on either side, except near the text's ends: in a text of
    // 10000 a cursor at 9900 gives 7852, clamped to 5904 so that the window stays full.
    start_ = std::clamp(cursor - kWindow / 2, 0, size - kWindow);
    end_ = start_ + kWindow;
    // Neither end may split a surrogate pair, so the window can grow by a character at each side.
    if (start_ > 0 && text.at(start_).isLowSurrogate()) --start_;
    if (end_ < size && text.at(end_).isLowSurrogate()) ++end_;
  }
  // LayoutIndex() maps by offset alone, so the display form has to match the text character for
  // character.
  layout_.setText(DisplayForm(text.mid(start_, end_ - start_)));
  layout_.setFont(font_);
  QTextOption option;
  option.setTextDirection(direction_);
  option.setFlags(QTextOption::IncludeTrailingSpaces);
  layout_.setTextOption(option);
  preedit_at_ = preedit_.isEmpty() ? -1 : cursor;
  layout_.setPreeditArea(preedit_.isEmpty() ? -1 : cursor - start_, preedit_);
  layout_.beginLayout();
  layout_.createLine();
  layout_.endLayout();
  stale_ = false;
  laid_out_ = true;
}

// A line edit's scrolling: the least move that shows the cursor, and no
// empty space past the text's end while the text is wider than the line.
void FieldView::Scroll(int cursor, Qt::Alignment alignment, int width) {
  const QTextLine line = layout_.lineAt(0);
  const qreal cursor_x = std::round(line.cursorToX(LayoutIndex(cursor)));
  // The extra pixel leaves room for the cursor behind the last character.
  const qreal used = std::round(line.naturalTextWidth()) + 1;
  // A negative offset pushes a short text to the right: 51 used pixels in a width of 200 give
  // -148. In a longer text, a cursor at 500 with no scrolling gives 301, which puts it on the last
  // pixel, 199.
  if (used <= width) {
    hscroll_ = (alignment & Qt::AlignRight) ? used - width + 1 : 0;
  } else if (cursor_x - hscroll_ >= width) {
    hscroll_ = cursor_x - width + 1;
  } else if (cursor_x - hscroll_ < 0 && hscroll_ < used) {
    hscroll_ = cursor_x;
  } else if (used - hscroll_ < width) {
    hscroll_ = used - width + 1;
  } else {
    hscroll_ = std::max<qreal>(0, std::min<qreal>(hscroll_, used - width + 1));
  }
  cursor_screen_x_ = cursor_x - hscroll_;
}

// With the window at 100 and three composed characters at 150, position 150 maps to 50, before
// them, and 151 to 54, after them.
int FieldView::LayoutIndex(int position) const {
  int index = position - start_;
  if (preedit_at_ >= 0 && position > preedit_at_) index += static_cast<int>(preedit_.size());
  return index;
}

// Reverses LayoutIndex(); a point within the composed text counts as the position where that text
// stands.
int FieldView::PositionAt(qreal x) const {
  int index = layout_.lineAt(0).xToCursor(x + hscroll_, QTextLine::CursorBetweenCharacters);
  if (preedit_at_ >= 0) {
    const int preedit_start = preedit_at_ - start_;
    const int preedit_size = static_cast<int>(preedit_.size());
    if (index > preedit_start + preedit_size) {
      index -= preedit_size;
    } else if (index > preedit_start) {
      index = preedit_start;
    }
  }
  return start_ + index;
}

qreal FieldView::XOf(int position) const {
  return layout_.lineAt(0).cursorToX(LayoutIndex(position)) - hscroll_;
}

int FieldView::Ascent() const { return qRound(layout_.lineAt(0).ascent()); }

void FieldView::Draw(QPainter* painter, const QPointF& origin, int selection_start,
                     int selection_end, const QPalette& palette, int cursor,
                     int cursor_width) const {
  QList<QTextLayout::FormatRange> formats;
  // Only the part of the selection inside the window has layout indices; one wholly outside leaves
  // `from` not below `to` and is skipped.
  const int from = std::max(selection_start, start_);
  const int to = std::min(selection_end, end_);
  if (from < to) {
    QTextLayout::FormatRange selection;
    selection.start = LayoutIndex(from);
    selection.length = LayoutIndex(to) - selection.start;
    selection.format.setBackground(palette.brush(QPalette::Highlight));
    selection.format.setForeground(palette.brush(QPalette::HighlightedText));
    formats.append(selection);
  }
  if (preedit_at_ >= 0) {
    QTextLayout::FormatRange composing;
    composing.start = preedit_at_ - start_;
    composing.length = static_cast<int>(preedit_.size());
    composing.format.setFontUnderline(true);
    formats.append(composing);
  }
  const QPointF position = origin - QPointF(hscroll_, 0);
  layout_.draw(painter, position, formats);
  if (cursor >= 0) {
    // The index is that of the composed text's front, so the composing cursor is added to it.
    int index = LayoutIndex(cursor);
    if (preedit_at_ >= 0) index += preedit_cursor_;
    layout_.drawCursor(painter, position, index, cursor_width);
  }
}

}  // namespace ui
