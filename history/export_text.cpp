#include "history/export_text.h"

#include <string_view>
#include <vector>

#include "history/column_headers.h"
#include "history/content_text.h"
#include "history/csv.h"

namespace history {

namespace {

std::string Lines(std::span<const HistoryRow> rows, char mark, char separator,
                  std::string_view line_end) {
  std::string text;
  auto append_line = [&](const std::vector<std::string_view>& fields) {
    for (std::size_t i = 0; i < fields.size(); ++i) {
      if (i != 0) {
        text.push_back(separator);
      }
      csv::AppendField(text, fields[i], separator);
    }
    text.append(line_end);
  };
  append_line({kColumnHeaders.begin(), kColumnHeaders.end()});
  for (const HistoryRow& row : rows) {
    const std::string content = ContentText(row.content, mark);
    append_line({row.time, row.element, row.sample_mass, row.volume_edta, row.volume_x, content});
  }
  return text;
}

}  // namespace

std::string ClipboardText(std::span<const HistoryRow> rows, char mark) {
  return Lines(rows, mark, '\t', "\n");
}

std::string CsvText(std::span<const HistoryRow> rows, char mark) {
  return Lines(rows, mark, mark == ',' ? ';' : ',', csv::kRecordEnd);
}

}  // namespace history
