#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// RFC 4180 records: fields joined by a separator, a field holding the
// separator, a quote, CR or LF put in quotes with its quotes doubled, each
// record ended by CR LF.
namespace history::csv {

inline constexpr std::string_view kRecordEnd = "\r\n";

// Appends `field` to `out`, quoted when it must be.
void AppendField(std::string& out, std::string_view field, char separator);

// Appends one whole record, its end included.
void AppendRecord(std::string& out, const std::vector<std::string_view>& fields, char separator);

struct ReadRecord {
  enum class Status {
    kRecord,      // fields hold the record
    kBadQuoting,  // a quote inside an unquoted field, text after a closing quote, a lone CR
    kTorn,        // the text ends before the record's end (CR LF or a bare LF)
  };
  Status status = Status::kRecord;
  std::vector<std::string> fields;
  // Where the next record starts. After bad quoting that is the next line,
  // so one damaged line costs only itself.
  std::size_t next = 0;
};

// Reads the record that starts at `pos` in `text`.
ReadRecord ReadRecordAt(std::string_view text, std::size_t pos, char separator);

// What a file's first record, a format line "NAME VERSION", says of it.
enum class FormatLine {
  kOurs,          // this version or an earlier one
  kNewerVersion,  // our format, a version this program does not know
  kForeign,       // anything else: not a file of this format
};

// Judges `first` as the line of the format `name` at `version`; a version
// is a positive decimal number without leading zeros.
FormatLine JudgeFormatLine(const ReadRecord& first, std::string_view name, int version);

}  // namespace history::csv
