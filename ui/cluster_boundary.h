#pragma once

#include <QStringView>

namespace ui {

// Whether `position` in `text` lies between two character clusters, so that
// a cut there splits neither a surrogate pair nor a letter from its marks.
// Only the characters near the position are examined: the cost does not
// grow with the text.
bool IsClusterBoundary(QStringView text, qsizetype position);

}  // namespace ui
