#include "ui/caption_label.h"

#include <QPainter>
#include <QStyle>

namespace ui {

namespace {

constexpr int kCaptionFlags = Qt::TextSingleLine | Qt::TextShowMnemonic;

}  // namespace

CaptionLabel::CaptionLabel(QWidget* parent) : QLabel(parent) { setTextFormat(Qt::PlainText); }

void CaptionLabel::SetCaption(const QString& caption) {
  setText(caption);
  FitToCaption();
}

void CaptionLabel::FitToCaption() { resize(sizeHint()); }

QSize CaptionLabel::sizeHint() const { return fontMetrics().size(kCaptionFlags, text()); }

QSize CaptionLabel::minimumSizeHint() const { return sizeHint(); }

void CaptionLabel::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  style()->drawItemText(&painter, contentsRect(), Qt::AlignLeft | Qt::AlignTop | kCaptionFlags,
                        palette(), isEnabled(), text(), foregroundRole());
}

}  // namespace ui
