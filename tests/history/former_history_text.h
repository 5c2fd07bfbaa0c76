#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "history/content_text.h"
#include "history/csv.h"
#include "history/history_row.h"

// The history file as earlier versions of the program wrote it, for tests
// of its reading and import: "titration-history 1", then one CSV record per
// row with the content's mark ".".
namespace history_test {

inline std::string FormerHeader() { return "titration-history 1\r\n"; }

inline std::string FormerRow(const history::HistoryRow& row) {
  const std::string content = history::ContentText(row.content, '.');
  std::string record;
  history::csv::AppendRecord(
      record, {row.time, row.element, row.sample_mass, row.volume_edta, row.volume_x, content},
      ',');
  return record;
}

inline std::string FormerFile(const std::vector<history::HistoryRow>& rows) {
  std::string text = FormerHeader();
  for (const history::HistoryRow& row : rows) text += FormerRow(row);
  return text;
}

}  // namespace history_test
