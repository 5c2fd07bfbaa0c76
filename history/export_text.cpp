/*
 * Turns history rows into text tables for the clipboard and for CSV files. Both go through the
 * same Header and Rows and differ in separator and line end. Typed texts pass through Cell first
 * and csv::AppendField second, so the apostrophe is in place before quoting is decided and ends up
 * inside the quotes. CsvText is CsvHeader followed by CsvRows, so a file written in parts holds
 * the same text as one written whole.
 */
#include "history/export_text.h"

#include <string_view>
#include <vector>

#include "history/column_headers.h"
#include "history/content_text.h"
#include "history/csv.h"
#include "history/exact_fraction.h"
#include "history/uncertainty.h"

namespace history {

namespace {

// Whether a spreadsheet reads `text` as a plain number: an optional sign,
// digits, an optional mark and digits, an optional exponent.
bool IsNumber(std::string_view text) {
  std::size_t i = 0;
  // Moves i past a run of digits and tells whether there was one, so a lone sign, "5." and "1E"
  // are not numbers.
  auto digits = [&] {
    const std::size_t start = i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
    return i > start;
  };
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
  if (!digits()) return false;
  // Either mark counts, whatever mark the export uses, so -0,5 and -0.5 both stay unchanged in
  // Cell.
  if (i < text.size() && (text[i] == '.' || text[i] == ',')) {
    ++i;
    if (!digits()) return false;
  }
  if (i < text.size() && (text[i] == 'E' || text[i] == 'e')) {
    ++i;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
    if (!digits()) return false;
  }
  return i == text.size();
}

// OWASP's rule for CSV files: a text cell that a spreadsheet would run as a
// formula gets a leading apostrophe; numbers stay numbers.
std::string Cell(std::string_view text) {
  constexpr std::string_view kFormulaStarts = "=+-@\t\r";
  // The number test matters only after one of the formula starts: -0.5 stays as it is, while -A1
  // gets the apostrophe.
  if (text.empty() || kFormulaStarts.find(text.front()) == text.npos || IsNumber(text)) {
    return std::string(text);
  }
  return "'" + std::string(text);
}

void AppendLine(std::string& text, std::span<const std::string_view> fields, char separator,
                std::string_view line_end) {
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (i != 0) text.push_back(separator);
    csv::AppendField(text, fields[i], separator);
  }
  text.append(line_end);
}

std::string Header(char separator, std::string_view line_end) {
  std::string text;
  AppendLine(text, kColumnHeaders, separator, line_end);
  return text;
}

std::string Rows(std::span<const HistoryRow> rows, char mark, char separator,
                 std::string_view line_end) {
  std::string text;
  for (const HistoryRow& row : rows) {
    const std::string content = ContentText(row.content, mark);
    // The views in `fields` point into these strings, so they must live until AppendLine has
    // copied them. The order in `fields` has to match kColumnHeaders; the label, texts[4], goes
    // last, after the content.
    const std::string texts[] = {Cell(row.element), Cell(row.sample_mass), Cell(row.volume_edta),
                                 Cell(row.volume_x), Cell(row.label)};
    const std::string_view fields[] = {row.time, texts[0], texts[1], texts[2],
                                       texts[3], content,  texts[4]};
    AppendLine(text, fields, separator, line_end);
  }
  return text;
}

// With a comma as decimal mark the separator is a semicolon, so a number such as 15,20 needs no
// quotes.
char CsvSeparator(char mark) { return mark == ',' ? ';' : ','; }

}  // namespace

std::string SpreadsheetCell(std::string_view text) { return Cell(text); }

char CsvSeparatorFor(char mark) { return CsvSeparator(mark); }

std::string ClipboardText(std::span<const HistoryRow> rows, char mark) {
  return Header('\t', "\n") + Rows(rows, mark, '\t', "\n");
}

std::string CsvText(std::span<const HistoryRow> rows, char mark) {
  return CsvHeader(mark) + CsvRows(rows, mark);
}

std::string CsvHeader(char mark) { return Header(CsvSeparator(mark), csv::kRecordEnd); }

std::string CsvRows(std::span<const HistoryRow> rows, char mark) {
  return Rows(rows, mark, CsvSeparator(mark), csv::kRecordEnd);
}

std::string CsvFinalResult(std::string_view label, const SampleParallels& sample,
                           const ElementMethod& method, char mark) {
  const ParallelsDecision decision = DecideParallels(method, sample.hundredths);
  // Prefers the stated result; without one the exact final result is shown by ShownFraction, and
  // with neither the cell stays empty. The uncertainty has no such second source, so it is empty
  // whenever nothing is stated.
  const std::string final_result = decision.stated ? FormatFixed(decision.stated->result, mark)
                                   : decision.final_result
                                       ? ShownFraction(*decision.final_result, mark)
                                       : std::string();
  const std::string uncertainty =
      decision.stated ? FormatFixed(decision.stated->uncertainty, mark) : std::string();
  const std::string texts[] = {Cell(label), Cell(sample.element),
                               Cell(ParallelsText(method, sample.hundredths, mark))};
  const std::string_view header[] = {"Sample", "Element", "Final result %", "U (k = 2) %",
                                     "Decision"};
  const std::string_view fields[] = {texts[0], texts[1], final_result, uncertainty, texts[2]};
  const char separator = CsvSeparator(mark);
  // CsvRows ends its last row with a line end, so this one on its own makes the empty line that
  // sets the table apart.
  std::string text(csv::kRecordEnd);
  AppendLine(text, header, separator, csv::kRecordEnd);
  AppendLine(text, fields, separator, csv::kRecordEnd);
  return text;
}

}  // namespace history
