/*
 * Turns audit entries into the cells people read, then into text for the clipboard or a CSV file.
 * AuditCells words one row, and Lines puts the header above the rows and calls it for each. The
 * two text functions differ just in the separator, line end and spreadsheet flag they hand to
 * Lines.
 */
#include "history/audit_text.h"

#include <array>
#include <string_view>

#include "history/csv.h"
#include "history/export_text.h"

namespace history {

namespace {

constexpr std::array<std::string_view, 6> kColumns = {"When", "Who",       "Result",
                                                      "What", "Old → new", "Why"};

// An absent label and an empty one read the same, so a first label A12 shows as (none) → “A12”.
std::string Quoted(const std::optional<std::string>& label) {
  if (!label || label->empty()) return "(none)";
  return "“" + *label + "”";
}

std::string Lines(std::span<const AuditRow> rows, char separator, std::string_view line_end,
                  bool spreadsheet) {
  std::string text;
  const auto append = [&](const std::vector<std::string>& cells) {
    for (std::size_t i = 0; i < cells.size(); ++i) {
      if (i != 0) text.push_back(separator);
      csv::AppendField(text, spreadsheet ? SpreadsheetCell(cells[i]) : cells[i], separator);
    }
    text.append(line_end);
  };
  append(std::vector<std::string>(kColumns.begin(), kColumns.end()));
  for (const AuditRow& row : rows) append(AuditCells(row));
  return text;
}

}  // namespace

std::span<const std::string_view> AuditColumns() { return kColumns; }

std::vector<std::string> AuditCells(const AuditRow& row) {
  const AuditEntry& entry = row.entry;
  // An action with no branch below is shown in its own words, with an empty change cell.
  std::string what = entry.action;
  std::string change;
  if (entry.action == "label") {
    what = "label";
    change = Quoted(entry.old_label) + " → " + Quoted(entry.new_label);
  } else if (entry.action == "delete") {
    what = "deleted";
  } else if (entry.action == "restore") {
    what = "restored";
  } else if (entry.action == "corrective action") {
    change = "rules broken: " + entry.rules;
  }
  // The order must match kColumns: position alone ties a cell to its heading.
  return {entry.time, entry.person, row.result, what, change, entry.reason};
}

std::string AuditClipboardText(std::span<const AuditRow> rows) {
  return Lines(rows, '\t', "\n", false);
}

std::string AuditCsvText(std::span<const AuditRow> rows, char mark) {
  return Lines(rows, CsvSeparatorFor(mark), csv::kRecordEnd, true);
}

}  // namespace history
