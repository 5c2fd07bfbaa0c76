#pragma once

#include <QString>
#include <cstddef>
#include <span>
#include <vector>

#include "history/result_row.h"
#include "history/store.h"

// The web edition's export file ("Export for the record") as the History
// window's "Import…" takes it: its results as the record keeps them, from
// the web edition, and what the user is told afterwards.
namespace ui {

struct WebImportFile {
  std::vector<history::ImportedResult> results;
  std::vector<std::size_t> skipped_lines;  // damaged lines, counted from 1
  QString refusal;                         // why nothing can be imported, if so
};

WebImportFile ReadWebImportFile(const QString& path);

// "3 results imported, 1 already in the record, 2 damaged lines skipped
// (lines 4, 9)."
QString ImportReport(const history::ImportOutcome& outcome,
                     std::span<const std::size_t> skipped_lines);

}  // namespace ui
