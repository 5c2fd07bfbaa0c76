/*
 * Keeps one laid-out line for the current text and font. Size hints and painting both go through
 * Line(), which rebuilds a stale line and, when it is still incomplete, starts a zero-interval
 * timer whose ticks lay out the remaining batches.
 */
#include "ui/caption_label.h"

#include <QPaintEvent>
#include <QPainter>

namespace ui {

CaptionLabel::CaptionLabel(QWidget* parent) : QLabel(parent) {
  setTextFormat(Qt::PlainText);
  connect(&rest_, &QTimer::timeout, this, &CaptionLabel::LayOutMore);
}

void CaptionLabel::SetCaption(const QString& caption) {
  setText(caption);
  FitToCaption();
}

void CaptionLabel::FitToCaption() { resize(sizeHint()); }

QSize CaptionLabel::sizeHint() const {
  return Line().Size().boundedTo(QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
}

QSize CaptionLabel::minimumSizeHint() const { return sizeHint(); }

void CaptionLabel::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  painter.setPen(palette().color(foregroundRole()));
  const QPoint origin = contentsRect().topLeft();
  // The line draws from the painter's origin, so the event's columns below are shifted by the same
  // offset to match.
  painter.translate(origin);
  Line().Draw(painter, event->rect().left() - origin.x(), event->rect().right() - origin.x());
}

const CaptionLine& CaptionLabel::Line() const {
  if (!line_ || line_->Caption() != text() || line_->Font() != font()) {
    line_.emplace(text(), font());
    if (line_->Complete()) {
      rest_.stop();
    } else {
      rest_.start(0);
    }
  }
  return *line_;
}

void CaptionLabel::LayOutMore() {
  // A caption or font changed since then is laid out anew first.
  Line();
  if (line_->LayOutMore()) {
    rest_.stop();
    FitToCaption();
  }
  update();
}

}  // namespace ui
