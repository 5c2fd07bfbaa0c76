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
// Parts laid out in one go: a few milliseconds of work even for scripts
// that need fallback fonts.
constexpr std::size_t kBatch = 64;

}  // namespace

CaptionLine::CaptionLine(const QString& caption, const QFont& font)
    : caption_(caption), font_(font), shown_(ShowCaption(caption)) {
  const QList<qsizetype> starts = CaptionPartStarts(shown_.text, kPartLength);
  parts_.reserve(static_cast<std::size_t>(starts.size()));
  for (qsizetype start : starts) parts_.push_back({start, 0});
  LayOutMore();
}

bool CaptionLine::LayOutMore() {
  const std::size_t end = std::min(parts_.size(), laid_out_ + kBatch);
  for (; laid_out_ < end; ++laid_out_) {
    parts_[laid_out_].x = next_x_;
    QTextLayout layout;
    LayOut(layout, laid_out_);
    const QTextLine line = layout.lineAt(0);
    // The last glyph's overhang (an italic's, say) counts at the end only;
    // the parts in between follow each other by their advances.
    width_ = next_x_ + line.naturalTextWidth();
    next_x_ += line.horizontalAdvance();
    height_ = std::max(height_, line.height());
  }
  return Complete();
}

QSize CaptionLine::Size() const {
  qreal width = width_;
  qreal height = height_;
  if (!Complete()) {
    const qsizetype done = parts_[laid_out_].start;
    const qsizetype left = shown_.text.size() - done;
    const qreal per_character =
        done > 0 ? next_x_ / static_cast<qreal>(done) : QFontMetricsF(font_).averageCharWidth();
    width = next_x_ + per_character * static_cast<qreal>(left);
    height = std::max(height, QFontMetricsF(font_).height());
  }
  return QSize(static_cast<int>(std::ceil(width)), static_cast<int>(std::ceil(height)));
}

void CaptionLine::Draw(QPainter& painter, int left, int right) const {
  // A glyph may reach beyond its part's advance by up to about its height.
  const qreal reach = QFontMetricsF(font_).height();
  const auto laid_out = parts_.begin() + static_cast<std::ptrdiff_t>(laid_out_);
  auto part = std::upper_bound(parts_.begin(), laid_out, left - reach,
                               [](qreal x, const Part& p) { return x < p.x; });
  if (part != parts_.begin()) --part;
  for (; part != laid_out && part->x <= right + reach; ++part) {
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
