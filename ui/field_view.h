#pragma once

#include <QFont>
#include <QString>
#include <QTextLayout>

class QPainter;
class QPalette;

namespace ui {

// Lays out the stretch of a field's text that can reach the screen and keeps
// the cursor in view. A text of up to a few thousand characters is laid out
// whole; a longer one only around the cursor, so that a keystroke or a
// repaint costs the same whatever the text's length.
class FieldView {
 public:
  // The text, the font or the direction has changed.
  void Invalidate() { stale_ = true; }
  // Text being composed by an input method, shown at the cursor;
  // `cursor` is the composing cursor within it.
  void SetPreedit(const QString& text, int cursor);

  // Lays out again where needed, then scrolls so that `cursor` lies within
  // a line `width` pixels wide. A text narrower than the line is placed by
  // `alignment` (left or right).
  void Follow(const QString& text, int cursor, const QFont& font, Qt::LayoutDirection direction,
              Qt::Alignment alignment, int width);

  // The text position nearest to `x` pixels from the line's left edge.
  int PositionAt(qreal x) const;
  // Whether `position` lies in the laid-out stretch.
  bool Shows(int position) const { return position >= start_ && position <= end_; }
  // Pixels from the line's left edge to the cursor placed at `position`.
  qreal XOf(int position) const;
  int Ascent() const;

  // Draws the line with its top-left corner at `origin`, the selection
  // highlighted and, unless `cursor` is negative, the cursor.
  void Draw(QPainter* painter, const QPointF& origin, int selection_start, int selection_end,
            const QPalette& palette, int cursor, int cursor_width) const;

 private:
  bool KeepsWindow(int size, int cursor) const;
  void LayOut(const QString& text, int cursor);
  void Scroll(int cursor, Qt::Alignment alignment, int width);
  int LayoutIndex(int position) const;

  QTextLayout layout_;
  QFont font_;
  Qt::LayoutDirection direction_ = Qt::LeftToRight;
  int start_ = 0;
  int end_ = 0;
  bool stale_ = true;
  bool laid_out_ = false;
  QString preedit_;
  int preedit_cursor_ = 0;
  int preedit_at_ = -1;
  qreal hscroll_ = 0;
  qreal cursor_screen_x_ = 0;
};

}  // namespace ui
