/*
 * Turns the text of a history file into rows, counting what it has to leave out. DecodeFile drops
 * a byte-order mark, has the first record judged as the format line and goes on only when that is
 * ours. A damaged record costs just itself, as reading resumes at the position the CSV reader
 * gives as next.
 */
#include "history/history_format.h"

#include "history/content_text.h"
#include "history/csv.h"
#include "history/timestamp.h"
#include "history/utf8.h"

namespace history::format {

namespace {

constexpr char kSeparator = ',';
constexpr std::size_t kFieldCount = 6;

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// The views point into `row` and must not outlive it. The content is a number and needs no UTF-8
// check.
std::vector<std::string_view> TextFields(const HistoryRow& row) {
  return {row.time, row.element, row.sample_mass, row.volume_edta, row.volume_x};
}

}  // namespace

bool IsValidRow(const HistoryRow& row) {
  if (!IsTimestamp(row.time)) {
    return false;
  }
  for (std::string_view field : TextFields(row)) {
    if (!IsValidUtf8(field)) {
      return false;
    }
  }
  return true;
}

Header DecodeHeader(std::string_view start) {
  return csv::JudgeFormatLine(csv::ReadRecordAt(start, 0, kSeparator), kFormatName, kVersion);
}

Decoded DecodeFile(std::string_view text) {
  // Windows editors start a UTF-8 file with a byte-order mark.
  if (text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());
  Decoded decoded;
  if (text.empty()) {
    return decoded;
  }
  decoded.header = DecodeHeader(text);
  if (decoded.header != Header::kOurs) {
    return decoded;
  }
  // DecodeHeader keeps only its verdict, so the first record is read again for where it ends.
  std::size_t pos = csv::ReadRecordAt(text, 0, kSeparator).next;
  while (pos < text.size()) {
    csv::ReadRecord record = csv::ReadRecordAt(text, pos, kSeparator);
    // Advanced before the checks, or a `continue` below would read the same record forever.
    pos = record.next;
    // The field count must hold before fields 0 to 5 are indexed below.
    if (record.status != csv::ReadRecord::Status::kRecord || record.fields.size() != kFieldCount) {
      ++decoded.skipped;
      continue;
    }
    // The content is read here, once; a row holds it as a number.
    const std::optional<Hundredths> content = ParseContentText(record.fields[5]);
    if (!content) {
      ++decoded.skipped;
      continue;
    }
    HistoryRow row{std::move(record.fields[0]),
                   std::move(record.fields[1]),
                   std::move(record.fields[2]),
                   std::move(record.fields[3]),
                   std::move(record.fields[4]),
                   *content,
                   {}};
    if (!IsValidRow(row)) {
      ++decoded.skipped;
      continue;
    }
    decoded.rows.push_back(std::move(row));
  }
  return decoded;
}

}  // namespace history::format
