#pragma once

#include <span>
#include <string>

#include "history/element_method.h"
#include "history/history_row.h"
#include "history/parallels.h"

// Texts of rows for other programs, under a header row of kColumnHeaders.
// Contents carry the given decimal mark; the field texts and the sample
// label stay as typed, except that a text a spreadsheet would run as a
// formula (starting with =, +, -, @, tab or CR, and not a number) gets a
// leading apostrophe.
namespace history {

// For the clipboard: tab-separated lines ended by LF, so a spreadsheet
// pastes each value into a cell. A field holding a tab, quote, CR or LF is
// quoted as in CSV, which spreadsheets read back as one cell.
std::string ClipboardText(std::span<const HistoryRow> rows, char mark);

// For "Save As": RFC 4180 CSV in UTF-8 (no byte order mark), CR LF line
// ends, separated by ";" when the mark is "," and by "," otherwise.
std::string CsvText(std::span<const HistoryRow> rows, char mark);
// The same in parts, for a file written as its rows are read: the header
// row, then the lines of any number of rows.
std::string CsvHeader(char mark);
std::string CsvRows(std::span<const HistoryRow> rows, char mark);
// What the method decides on one sample's parallels, for "Save As" of them
// below their rows: after an empty line, a table of its own under its
// header row (Sample, Element, Final result %, U (k = 2) %, Decision).
// The final result and U are numbers with `mark` as the statistics line
// states them (the result to U's decimal place), empty where the decision
// gives none; the decision is the line's words.
std::string CsvFinalResult(std::string_view label, const SampleParallels& sample,
                           const ElementMethod& method, char mark);

// A text as a cell of these files: with its leading apostrophe when a
// spreadsheet would run it as a formula.
std::string SpreadsheetCell(std::string_view text);
// The CSV files' separator for the mark in use.
char CsvSeparatorFor(char mark);

}  // namespace history
