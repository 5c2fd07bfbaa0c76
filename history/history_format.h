#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "history/history_row.h"

// The history file's text: a header line naming the format and its version,
// then one CSV record per row (RFC 4180, "," between fields, CR LF after
// each): time, element, mass, EDTA volume, Vx, content with "." as mark.
namespace history::format {

inline constexpr std::string_view kFormatName = "titration-history";
inline constexpr int kVersion = 1;

// "titration-history 1" and its record end.
std::string HeaderLine();

// Whether the row holds what a record may: a timestamp and valid UTF-8
// texts.
bool IsValidRow(const HistoryRow& row);

// One row as its record, end included.
std::string EncodeRow(const HistoryRow& row);

// A whole file: header, then the rows.
std::string EncodeFile(const std::vector<HistoryRow>& rows);

enum class Header {
  kOurs,          // this version or an earlier one
  kNewerVersion,  // our format, a version this program does not know
  kForeign,       // anything else: not our file
};

struct Decoded {
  Header header = Header::kOurs;
  std::vector<HistoryRow> rows;  // none unless the header is ours
  // Records that were not rows: wrong field count, bad quoting, a field that
  // does not hold what it must, or a last record without its end.
  std::size_t skipped = 0;
};

// Reads a whole file's text. An empty text is an empty history.
Decoded DecodeFile(std::string_view text);

// Reads only the header from the file's first bytes.
Header DecodeHeader(std::string_view start);

}  // namespace history::format
