/*
 * Measures, sizes and paints a one-line label. Painting and measuring share the same draw flags,
 * so both treat "&" alike, and sizeHint() keeps the measured size until caption, font or margins
 * change.
 */
#include "ui/window/heading.h"

#include <QEvent>
#include <QPainter>
#include <QStyle>

namespace ui {

Heading::Heading(QWidget* parent) : QLabel(parent) { setTextFormat(Qt::PlainText); }

void Heading::SetCaption(const QString& caption) {
  setText(caption);
  FitToCaption();
}

void Heading::FitToCaption() { resize(sizeHint()); }

QSize Heading::sizeHint() const {
  if (!extent_.isValid() || measured_ != text()) {
    measured_ = text();
    const QMargins margins = contentsMargins();
    extent_ = fontMetrics().size(kDrawFlags, measured_) +
              QSize(margins.left() + margins.right(), margins.top() + margins.bottom());
  }
  return extent_;
}

QSize Heading::minimumSizeHint() const { return sizeHint(); }

void Heading::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  style()->drawItemText(&painter, contentsRect(), int(alignment()) | kDrawFlags, palette(),
                        isEnabled(), text(), foregroundRole());
}

void Heading::changeEvent(QEvent* event) {
  if (event->type() == QEvent::FontChange || event->type() == QEvent::ContentsRectChange) {
    // sizeHint() notices a new caption by comparing texts, but not a new font or new margins, so
    // an invalid size forces it to measure again.
    extent_ = QSize();
  }
  QLabel::changeEvent(event);
}

}  // namespace ui
