#include "ui/cluster_boundary.h"

#include <QTextBoundaryFinder>
#include <algorithm>

namespace ui {

namespace {

// Enough context for any cluster a keyboard or a paste produces in practice.
constexpr qsizetype kContext = 16;

}  // namespace

bool IsClusterBoundary(QStringView text, qsizetype position) {
  if (position <= 0 || position >= text.size()) return true;
  const qsizetype from = std::max<qsizetype>(0, position - kContext);
  const qsizetype to = std::min(text.size(), position + kContext);
  QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text.sliced(from, to - from));
  finder.setPosition(position - from);
  return finder.isAtBoundary();
}

}  // namespace ui
