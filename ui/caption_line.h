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
// CaptionPartStarts), drawing it costs only the parts in sight however long
// it is, and its first parts are laid out at once: the rest follow a batch
// at a time (LayOutMore), so that a megabyte never holds the program up.
class CaptionLine {
 public:
  CaptionLine(const QString& caption, const QFont& font);

  const QString& Caption() const { return caption_; }
  const QFont& Font() const { return font_; }
  // Whether every part has been laid out.
  bool Complete() const { return laid_out_ == parts_.size(); }
  // Lays out the next batch of parts; whether the caption is now complete.
  bool LayOutMore();

  // The caption's width and height in its font, rounded up to whole pixels.
  // Until the caption is complete, the width of the parts not yet laid out
  // is estimated from those that are.
  QSize Size() const;

  // Draws the caption with its top-left corner at the painter's origin;
  // only the parts laid out that meet the columns from `left` to `right`
  // are drawn.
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
  std::size_t laid_out_ = 0;
  qreal next_x_ = 0;
  qreal width_ = 0;
  qreal height_ = 0;
};

}  // namespace ui
