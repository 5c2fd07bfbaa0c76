#pragma once

#include <QAbstractScrollArea>
#include <QString>
#include <vector>

#include "ui/text_rows.h"

class QTextLayout;

namespace ui {

// A read-only, scrolling view of a plain text of any length, for messages
// too long for a message box's label. The text is broken into rows (see
// BreakIntoRows) and only the rows in sight are laid out, so that a
// megabyte shows at once; tabs and carriage returns show as blanks, as in
// a label. Rows wider than the view scroll sideways; the sideways range
// grows as wider rows come into sight.
class MessageView : public QAbstractScrollArea {
  Q_OBJECT

 public:
  // The view asks for no more than `room`.
  MessageView(const QString& text, QSize room, QWidget* parent = nullptr);

  const QString& Text() const { return text_; }
  // The rows now in sight, whole, joined by line feeds.
  QString VisibleText() const;

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;

 private:
  struct RowRange {
    std::size_t first;
    std::size_t end;
  };

  RowRange RowsInSight(int top, int bottom) const;
  void LayOut(QTextLayout& layout, std::size_t row) const;
  // Widens the sideways range to the widest row seen so far.
  void FitScrollRanges();

  QString text_;
  QString shown_;
  std::vector<TextRow> rows_;
  int row_height_;
  int margin_;
  qreal widest_ = 0;
  QSize size_;
};

}  // namespace ui
