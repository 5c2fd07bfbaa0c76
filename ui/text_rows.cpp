#include "ui/text_rows.h"

#include "ui/cluster_boundary.h"

namespace ui {

namespace {

bool IsLineBreak(QChar c) { return c == u'\n' || c == QChar::LineSeparator; }

// Where a row that starts at `start` and would run past `start + width`
// ends.
qsizetype RowEnd(QStringView text, qsizetype start, qsizetype width) {
  const qsizetype limit = start + width;
  // With `start` 0 and `width` 8 this tries cuts 8 and 7; the cut falls after the blank, which
  // stays in its row.
  for (qsizetype cut = limit; cut > start + width * 3 / 4; --cut) {
    if (text[cut - 1].isSpace() && IsClusterBoundary(text, cut)) return cut;
  }
  for (qsizetype cut = limit; cut > start; --cut) {
    if (IsClusterBoundary(text, cut)) return cut;
  }
  // No boundary fits within the width, so the row grows until its first cluster is whole.
  qsizetype cut = limit;
  while (!IsClusterBoundary(text, cut)) ++cut;
  return cut;
}

}  // namespace

std::vector<TextRow> BreakIntoRows(QStringView text, qsizetype width) {
  std::vector<TextRow> rows;
  qsizetype start = 0;
  for (;;) {
    qsizetype line_end = start;
    while (line_end < text.size() && !IsLineBreak(text[line_end])) ++line_end;
    while (line_end - start > width) {
      const qsizetype end = RowEnd(text.first(line_end), start, width);
      rows.push_back({start, end - start});
      start = end;
    }
    rows.push_back({start, line_end - start});
    if (line_end == text.size()) return rows;
    // Steps over the break, so a break at the very end leaves an empty last row: "a\n" gives {0,
    // 1} and {2, 0}.
    start = line_end + 1;
  }
}

}  // namespace ui
