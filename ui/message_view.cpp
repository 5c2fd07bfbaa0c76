/*
 * Breaks a message into rows once, at construction, and afterwards turns the scroll position into
 * row indexes, so that painting and measuring touch only the rows in sight. Rows share one height,
 * which makes finding an index a plain division. Resizing, showing and vertical scrolling refit
 * the scroll ranges, because they can bring wider rows into sight.
 */
#include "ui/message_view.h"

#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStringList>
#include <QStyle>
#include <QTextLayout>
#include <algorithm>
#include <cmath>

namespace ui {

namespace {

// Characters per row: about as many as a message box's label shows.
constexpr qsizetype kRowWidth = 80;

// Replaces one character by one, so the row offsets computed from the unchanged text also fit this
// copy.
QString ShownText(QString text) {
  for (QChar& c : text) {
    if (c == u'\t' || c == u'\r') c = u' ';
  }
  return text;
}

}  // namespace

MessageView::MessageView(const QString& text, QSize room, QWidget* parent)
    : QAbstractScrollArea(parent),
      text_(text),
      shown_(ShownText(text)),
      rows_(BreakIntoRows(text_, kRowWidth)),
      row_height_(fontMetrics().lineSpacing()),
      margin_(fontMetrics().averageCharWidth()) {
  const int frame = 2 * frameWidth();
  const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
  // Counted in 64 bits, since rows times height can exceed an int for a long text; the limit to
  // the room comes before the cast back.
  const qint64 rows_height = static_cast<qint64>(rows_.size()) * row_height_;
  const qint64 width =
      static_cast<qint64>(kRowWidth) * fontMetrics().averageCharWidth() + 2 * margin_ + frame + bar;
  size_ = QSize(static_cast<int>(std::min<qint64>(width, room.width())),
                static_cast<int>(std::min<qint64>(rows_height + frame, room.height())));
  verticalScrollBar()->setSingleStep(row_height_);
  horizontalScrollBar()->setSingleStep(fontMetrics().averageCharWidth() * 4);
}

QString MessageView::VisibleText() const {
  const RowRange rows = RowsInSight(0, viewport()->height() - 1);
  QStringList texts;
  for (std::size_t row = rows.first; row < rows.end; ++row) {
    // Taken from the original text, so tabs and carriage returns come out as they were given, not
    // as blanks.
    texts.append(text_.sliced(rows_[row].start, rows_[row].length));
  }
  return texts.join(u'\n');
}

QSize MessageView::sizeHint() const { return size_; }

QSize MessageView::minimumSizeHint() const { return size_; }

void MessageView::paintEvent(QPaintEvent* event) {
  QPainter painter(viewport());
  painter.setPen(palette().color(QPalette::Text));
  const RowRange rows = RowsInSight(event->rect().top(), event->rect().bottom());
  const qint64 top = verticalScrollBar()->value();
  const int left = margin_ - horizontalScrollBar()->value();
  for (std::size_t row = rows.first; row < rows.end; ++row) {
    QTextLayout layout;
    LayOut(layout, row);
    const qint64 y = static_cast<qint64>(row) * row_height_ - top;
    layout.draw(&painter, QPointF(left, static_cast<qreal>(y)));
  }
}

void MessageView::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  FitScrollRanges();
}

void MessageView::showEvent(QShowEvent* event) {
  QAbstractScrollArea::showEvent(event);
  FitScrollRanges();
}

void MessageView::scrollContentsBy(int dx, int dy) {
  QAbstractScrollArea::scrollContentsBy(dx, dy);
  // Sideways scrolling brings no new rows into sight, so only a vertical move needs measuring.
  if (dy != 0) FitScrollRanges();
}

// Both edges are viewport pixels, bottom included, and the range's end is one past its last row.
// With rows 20 high and a scroll value of 30, edges 0 and 99 give 30 / 20 = 1 and 129 / 20 = 6, so
// rows 1 to 6 with end 7. Clamping to the row count leaves the range empty below the text.
MessageView::RowRange MessageView::RowsInSight(int top, int bottom) const {
  const qint64 offset = verticalScrollBar()->value();
  const auto row_at = [this, offset](int y) {
    return static_cast<std::size_t>(std::max<qint64>(0, (offset + y) / row_height_));
  };
  return {std::min(row_at(top), rows_.size()), std::min(row_at(bottom) + 1, rows_.size())};
}

void MessageView::LayOut(QTextLayout& layout, std::size_t row) const {
  layout.setText(shown_.sliced(rows_[row].start, rows_[row].length));
  layout.setFont(font());
  QTextOption option;
  option.setWrapMode(QTextOption::NoWrap);
  // The messages are English sentences that quote what was typed: they
  // read from left to right whatever the quote holds.
  option.setTextDirection(Qt::LeftToRight);
  layout.setTextOption(option);
  layout.beginLayout();
  layout.createLine();
  layout.endLayout();
}

void MessageView::FitScrollRanges() {
  const RowRange rows = RowsInSight(0, viewport()->height() - 1);
  for (std::size_t row = rows.first; row < rows.end; ++row) {
    QTextLayout layout;
    LayOut(layout, row);
    // Never shrinks, so the sideways range does not jump back when wide rows scroll out of sight.
    widest_ = std::max(widest_, layout.lineAt(0).naturalTextWidth());
  }
  const qint64 height = static_cast<qint64>(rows_.size()) * row_height_;
  verticalScrollBar()->setRange(
      0, static_cast<int>(std::max<qint64>(0, height - viewport()->height())));
  verticalScrollBar()->setPageStep(viewport()->height());
  const int width = static_cast<int>(std::ceil(widest_)) + 2 * margin_;
  horizontalScrollBar()->setRange(0, std::max(0, width - viewport()->width()));
  horizontalScrollBar()->setPageStep(viewport()->width());
}

}  // namespace ui
