#pragma once

#include <QStringView>
#include <vector>

namespace ui {

// One row of a text as a view shows it: `length` UTF-16 units from `start`.
struct TextRow {
  qsizetype start;
  qsizetype length;
};

// Breaks a text into rows of at most `width` units; a row is longer only
// when a single character cluster is. A line feed or a line separator ends
// a row and belongs to none. A longer line is cut after its last blank that
// leaves the row at least three quarters full, else at the last cluster
// boundary. Together the rows and the line breaks between them are the
// whole text, nothing left out: an empty text is one empty row.
std::vector<TextRow> BreakIntoRows(QStringView text, qsizetype width);

}  // namespace ui
