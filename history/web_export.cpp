/*
 * Writes results as comma-separated records under a format line and a column line, and reads such
 * a file back. Reading is strict about those two lines, either of which can turn the whole file
 * away, but lenient after them: a record that fails a check costs only itself, and its starting
 * line number is kept. Fields are found by position, so kColumns, EncodeFile and ReadResult must
 * keep the same order.
 */
#include "history/web_export.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <optional>
#include <unordered_set>

#include "history/csv.h"
#include "history/timestamp.h"
#include "history/utf8.h"

namespace history::web_export {

namespace {

constexpr char kSeparator = ',';
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr std::array<std::string_view, 8> kColumns = {"uuid", "time", "element",    "mass",
                                                      "edta", "vx",   "hundredths", "label"};
constexpr std::int64_t kMaxHundredths = 9'999;  // the calculation shows below 100 %

std::string FormatLine() { return std::string(kFormatName) + ' ' + std::to_string(kVersion); }

// The UUID in lower case, or nothing when it is not 8-4-4-4-12 hex digits.
std::optional<std::string> ReadUuid(std::string_view text) {
  constexpr std::size_t kLength = 36;
  if (text.size() != kLength) return std::nullopt;
  std::string uuid(text);
  for (std::size_t i = 0; i < kLength; ++i) {
    char& c = uuid[i];
    if (i == 8 || i == 13 || i == 18 || i == 23) {
      if (c != '-') return std::nullopt;
    } else if (c >= 'A' && c <= 'F') {
      // Changing the case here is what lets DecodeFile's duplicate check match a UUID written once
      // in capitals and once in small letters.
      c = static_cast<char>(c - 'A' + 'a');
    } else if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) {
      return std::nullopt;
    }
  }
  return uuid;
}

// Refusing a leading 0 refuses 0 itself too, which leaves 1 to 9999: "1520" gives 1520 (15.20 %),
// while "0152", "15.2" and "10000" give nothing.
std::optional<std::int64_t> ReadHundredths(std::string_view text) {
  if (text.empty() || text[0] == '0' || text.size() > 4 ||
      text.find_first_not_of("0123456789") != text.npos) {
    return std::nullopt;
  }
  std::int64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || value > kMaxHundredths) {
    return std::nullopt;
  }
  return value;
}

std::optional<WebResult> ReadResult(std::vector<std::string>& fields) {
  if (fields.size() != kColumns.size()) return std::nullopt;
  std::optional<std::string> uuid = ReadUuid(fields[0]);
  const std::optional<std::int64_t> hundredths = ReadHundredths(fields[6]);
  if (!uuid || !hundredths || !IsTimestamp(fields[1])) return std::nullopt;
  // The element and the three fields were typed for a content: never empty.
  for (std::size_t i = 2; i <= 5; ++i) {
    if (fields[i].empty()) return std::nullopt;
  }
  if (!std::all_of(fields.cbegin() + 2, fields.cend(), IsValidUtf8)) return std::nullopt;
  // The fields are moved out only here, once every check has passed, so a refused record is left
  // as it was read.
  return WebResult{std::move(*uuid),     std::move(fields[1]), std::move(fields[2]),
                   std::move(fields[3]), std::move(fields[4]), std::move(fields[5]),
                   *hundredths,          std::move(fields[7])};
}

Header ReadHeader(const csv::ReadRecord& first) {
  return csv::JudgeFormatLine(first, kFormatName, kVersion);
}

// The names must match in number, order and case; the four-iterator std::equal also returns false
// when the counts differ, so a short or long line needs no test of its own.
bool IsColumnLine(const csv::ReadRecord& record) {
  return record.status == csv::ReadRecord::Status::kRecord &&
         std::equal(record.fields.cbegin(), record.fields.cend(), kColumns.cbegin(),
                    kColumns.cend());
}

}  // namespace

// Values are written unchecked: a result with hundredths of 0 or an empty element goes into the
// file, but DecodeFile would skip its line.
std::string EncodeFile(std::span<const WebResult> results) {
  std::string out;
  csv::AppendRecord(out, {FormatLine()}, kSeparator);
  csv::AppendRecord(out, {kColumns.cbegin(), kColumns.cend()}, kSeparator);
  for (const WebResult& result : results) {
    const std::string hundredths = std::to_string(result.hundredths);
    csv::AppendRecord(out,
                      {result.uuid, result.time, result.element, result.sample_mass,
                       result.volume_edta, result.volume_x, hundredths, result.label},
                      kSeparator);
  }
  return out;
}

Decoded DecodeFile(std::string_view text) {
  if (text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());
  Decoded decoded;
  const csv::ReadRecord first = csv::ReadRecordAt(text, 0, kSeparator);
  decoded.header = ReadHeader(first);
  if (decoded.header != Header::kOurs) return decoded;
  const csv::ReadRecord columns = csv::ReadRecordAt(text, first.next, kSeparator);
  if (!IsColumnLine(columns)) {
    // Our format line over other columns still counts as foreign, because ReadResult would take
    // the wrong fields by position.
    decoded.header = Header::kForeign;
    return decoded;
  }
  std::unordered_set<std::string> seen;
  std::size_t pos = columns.next;
  std::size_t line = 3;
  while (pos < text.size()) {
    csv::ReadRecord record = csv::ReadRecordAt(text, pos, kSeparator);
    const std::size_t start_line = line;
    line += static_cast<std::size_t>(
        std::count(text.begin() + static_cast<std::ptrdiff_t>(pos),
                   text.begin() + static_cast<std::ptrdiff_t>(record.next), '\n'));
    pos = record.next;
    // A blank line reads as a record with a single empty field.
    const bool empty_line = record.status == csv::ReadRecord::Status::kRecord &&
                            record.fields.size() == 1 && record.fields[0].empty();
    if (empty_line) continue;
    std::optional<WebResult> result;
    if (record.status == csv::ReadRecord::Status::kRecord) result = ReadResult(record.fields);
    // The UUID is entered in seen only when the record is valid, so a broken line does not claim
    // it: the first valid record with a UUID is kept and later ones are skipped.
    if (!result || !seen.insert(result->uuid).second) {
      decoded.skipped_lines.push_back(start_line);
      continue;
    }
    decoded.results.push_back(std::move(*result));
  }
  return decoded;
}

}  // namespace history::web_export
