#include "ui/caption_line.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>
#include <algorithm>
#include <cmath>

#include "ui/caption_parts.h"

namespace ui {

namespace {

// Long enough that a part costs little to lay out, short enough that a
// caption of a megabyte draws at once.
constexpr qsizetype kPartLength = 256;

}  // namespace

CaptionLine::CaptionLine(const QString& caption, const QFont& font)
    : caption_(caption), font_(font), shown_(ShowCaption(caption)) {
  const QList<qsizetype> starts = CaptionPartStarts(shown_.text, kPartLength);
  parts_.reserve(static_cast<std::size_t>(starts.size()));
  for (qsizetype start : starts) parts_.push_back({start, 0});
  qreal x = 0;
  qreal width = 0;
  qreal height = 0;
  for (std::size_t part = 0; part < parts_.size(); ++part) {
    parts_[part].x = x;
    QTextLayout layout;
    LayOut(layout, part);
    const QTextLine line = layout.lineAt(0);
    // The last glyph's overhang (an italic's, say) counts at the end only;
    // the parts in between follow each other by their advances.
    width = x + line.naturalTextWidth();
    x += line.horizontalAdvance();
    height = std::max(height, line.height());
  }
  size_ = QSize(static_cast<int>(std::ceil(width)), static_cast<int>(std::ceil(height)));
}

void CaptionLine::Draw(QPainter& painter, int left, int right) const {
  // A glyph may reach beyond its part's advance by up to about its height.
  const qreal reach = QFontMetricsF(font_).height();
  auto part = std::upper_bound(parts_.begin(), parts_.end(), left - reach,
                               [](qreal x, const Part& p) { return x < p.x; });
  if (part != parts_.begin()) --part;
  for (; part != parts_.end() && part->x <= right + reach; ++part) {
    QTextLayout layout;
    LayOut(layout, static_cast<std::size_t>(part - parts_.begin()));
    layout.draw(&painter, QPointF(part->x, 0));
  }
}

void CaptionLine::LayOut(QTextLayout& layout, std::size_t part) const {
  const qsizetype start = parts_[part].start;
  const qsizetype end = part + 1 < parts_.size() ? parts_[part + 1].start : shown_.text.size();
  QList<QTextLayout::FormatRange> underlines;
  const auto first = std::lower_bound(shown_.underlined.begin(), shown_.underlined.end(), start);
  for (auto at = first; at != shown_.underlined.end() && *at < end; ++at) {
    QTextLayout::FormatRange range;
    range.start = static_cast<int>(*at - start);
    range.length = 1;
    range.format.setFontUnderline(true);
    underlines.append(range);
  }
  layout.setText(shown_.text.sliced(start, end - start));
  layout.setFont(font_);
  QTextOption option;
  option.setWrapMode(QTextOption::NoWrap);
  option.setTextDirection(Qt::LeftToRight);
  layout.setTextOption(option);
  layout.setFormats(underlines);
  layout.beginLayout();
  layout.createLine();
  layout.endLayout();
}

}  // namespace ui
