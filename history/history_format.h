#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "history/csv.h"
#include "history/history_row.h"

// The history file that earlier versions wrote, read once for the import
// into the record: a header line naming the format and its version,
// then one CSV record per row (RFC 4180, "," between fields, CR LF after
// each): time, element, mass, EDTA volume, Vx, content with "." as mark.
namespace history::format {

inline constexpr std::string_view kFormatName = "titration-history";
inline constexpr int kVersion = 1;

// Whether the row holds what a record may: a timestamp and valid UTF-8
// texts.
bool IsValidRow(const HistoryRow& row);

// What the file's format line says of it.
using Header = csv::FormatLine;

struct Decoded {
  Header header = Header::kOurs;
  std::vector<HistoryRow> rows;  // none unless the header is ours
  // Records that were not rows: wrong field count, bad quoting, a field that
  // does not hold what it must, or a last record without its end.
  std::size_t skipped = 0;
};

// Reads a whole file's text, after a UTF-8 byte-order mark if it starts
// with one. An empty text is an empty history.
Decoded DecodeFile(std::string_view text);

// Reads only the header from the file's first bytes.
Header DecodeHeader(std::string_view start);

}  // namespace history::format
