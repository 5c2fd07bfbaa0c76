#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "history/csv.h"

// The file the web edition's "Export for the record" writes, for the
// History window's "Import…". UTF-8 text, RFC 4180 records with "," between
// fields and CR LF after each (a bare LF reads too, and a byte-order mark
// before the first line is passed over):
//
//   titration-web-export 1
//   uuid,time,element,mass,edta,vx,hundredths,label
//   0f8e…-…,2024-05-01T14:03:07+02:00,Eu,"0,5",10,10,1520,sample 7
//
// The first line names the format and its version, the second the columns.
// Each result after them: the UUID the page made at the press (8-4-4-4-12
// hex digits), the press time in the record's timestamp form, the element
// box's text, the three fields as typed, the content as a whole number of
// hundredths of a percent (1 to 9999, no sign, no leading zero) and the
// sample label (may be empty).
namespace history::web_export {

inline constexpr std::string_view kFormatName = "titration-web-export";
inline constexpr int kVersion = 1;

// One result the page kept.
struct WebResult {
  std::string uuid;  // lower-case hex, whatever case the file had
  std::string time;  // FormatTimestamp's form
  std::string element;
  std::string sample_mass;
  std::string volume_edta;
  std::string volume_x;
  std::int64_t hundredths = 0;
  std::string label;
  friend bool operator==(const WebResult&, const WebResult&) = default;
};

// The whole file for these results.
std::string EncodeFile(std::span<const WebResult> results);

// What the file's format line says of it.
using Header = csv::FormatLine;

struct Decoded {
  Header header = Header::kForeign;
  std::vector<WebResult> results;  // none unless the header is ours
  // The line each record that was not a result starts on, counting from 1:
  // bad quoting, a wrong field count, a field that does not hold what it
  // must, a UUID an earlier line already gave, or a last record without
  // its line end (a file cut short). Empty lines are passed over.
  std::vector<std::size_t> skipped_lines;
};

// Reads a whole file's text.
Decoded DecodeFile(std::string_view text);

}  // namespace history::web_export
