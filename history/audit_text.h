#pragma once

#include <span>
#include <string>
#include <vector>

#include "history/result_row.h"

// The audit trail as a table for people: when, who, the result, what was
// done, the label before and after, and why. For the window's Audit trail,
// its Copy and its CSV, and the printed report.
namespace history {

// An entry with the result it is of, as the caller names that result (its
// press time and element).
struct AuditRow {
  AuditEntry entry;
  std::string result;
};

// "When", "Who", "Result", "What", "Old → new", "Why".
std::span<const std::string_view> AuditColumns();

// The cells of one row under AuditColumns(): the label change as
// "“old” → “new”" (an empty label as "(none)"), a deletion or restore as
// "deleted" or "restored"; an entry kept before anyone was asked shows no
// person and no reason.
std::vector<std::string> AuditCells(const AuditRow& row);

// For the clipboard: tab-separated lines ended by LF under the header row.
std::string AuditClipboardText(std::span<const AuditRow> rows);
// For a file: RFC 4180 CSV under the header row, separated as the results'
// CSV is for `mark`; texts a spreadsheet would run get an apostrophe.
std::string AuditCsvText(std::span<const AuditRow> rows, char mark);

}  // namespace history
