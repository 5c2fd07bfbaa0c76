#pragma once

#include <QFont>
#include <QSize>
#include <QString>
#include <vector>

#include "ui/shown_caption.h"

class QPainter;
class QTextLayout;

namespace ui {

// A caption laid out once on one line, left to right, as a label draws it
// (see ShowCaption). A long caption is laid out in parts (see
// CaptionPartStarts): its size is known at once, and drawing it costs only
// the parts in sight however long it is.
class CaptionLine {
 public:
  CaptionLine(const QString& caption, const QFont& font);

  const QString& Caption() const { return caption_; }
  const QFont& Font() const { return font_; }
  // The caption's width and height in its font, rounded up to whole pixels.
  QSize Size() const { return size_; }

  // Draws the caption with its top-left corner at the painter's origin;
  // only the parts that meet the columns from `left` to `right` are drawn.
  void Draw(QPainter& painter, int left, int right) const;

 private:
  struct Part {
    qsizetype start;  // in the shown text
    qreal x;
  };

  void LayOut(QTextLayout& layout, std::size_t part) const;

  QString caption_;
  QFont font_;
  ShownCaption shown_;
  std::vector<Part> parts_;
  QSize size_;
};

}  // namespace ui
