/*
 * Writes and reads separator-delimited records in strings held in memory. The writer quotes a
 * field when its characters would otherwise break the record. The reader takes one record from an
 * offset and hands back the offset of the next, so a caller walks a text by passing next back as
 * pos until it reaches the text's size. A record that fails carries a status and no fields. The
 * format line is judged on a record already read.
 */
#include "history/csv.h"

#include <charconv>
#include <system_error>

namespace history::csv {

void AppendField(std::string& out, std::string_view field, char separator) {
  // The separator in use is part of the set, so with ';' a field such as 1,5 goes out unquoted.
  if (field.find_first_of(std::string{separator, '"', '\r', '\n'}) == std::string_view::npos) {
    out.append(field);
    return;
  }
  out.push_back('"');
  for (char c : field) {
    if (c == '"') {
      out.push_back('"');
    }
    out.push_back(c);
  }
  out.push_back('"');
}

void AppendRecord(std::string& out, const std::vector<std::string_view>& fields, char separator) {
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (i != 0) {
      out.push_back(separator);
    }
    AppendField(out, fields[i], separator);
  }
  out.append(kRecordEnd);
}

namespace {

// Length of the record end at `pos` (CR LF or LF), 0 when there is none.
std::size_t RecordEndAt(std::string_view text, std::size_t pos) {
  if (pos < text.size() && text[pos] == '\n') {
    return 1;
  }
  if (pos + 1 < text.size() && text[pos] == '\r' && text[pos + 1] == '\n') {
    return 2;
  }
  return 0;
}

// Chooses the status by whether an LF follows the record's start, and drops the fields read so
// far. An unclosed quote with a later LF is therefore kBadQuoting, and reading resumes after the
// first LF from `start`, even when that LF stood inside a quoted field.
ReadRecord Damaged(std::string_view text, std::size_t start) {
  ReadRecord damaged;
  const std::size_t line_end = text.find('\n', start);
  if (line_end == std::string_view::npos) {
    damaged.status = ReadRecord::Status::kTorn;
    damaged.next = text.size();
  } else {
    damaged.status = ReadRecord::Status::kBadQuoting;
    damaged.next = line_end + 1;
  }
  return damaged;
}

}  // namespace

ReadRecord ReadRecordAt(std::string_view text, std::size_t pos, char separator) {
  const std::size_t start = pos;
  ReadRecord record;
  while (true) {
    std::string field;
    if (pos < text.size() && text[pos] == '"') {
      ++pos;
      while (true) {
        if (pos >= text.size()) {
          return Damaged(text, start);
        }
        if (text[pos] == '"') {
          if (pos + 1 < text.size() && text[pos + 1] == '"') {
            field.push_back('"');
            pos += 2;
            continue;
          }
          ++pos;
          break;
        }
        field.push_back(text[pos++]);
      }
    } else {
      while (pos < text.size() && text[pos] != separator && text[pos] != '\n' &&
             text[pos] != '\r' && text[pos] != '"') {
        field.push_back(text[pos++]);
      }
    }
    // Pushed even when empty, so a;;b gives three fields and a bare line end gives one empty
    // field.
    record.fields.push_back(std::move(field));
    if (pos < text.size() && text[pos] == separator) {
      ++pos;
      continue;
    }
    if (const std::size_t end = RecordEndAt(text, pos); end != 0) {
      record.next = pos + end;
      return record;
    }
    // A quote or lone CR where a field should end, or the end of the text.
    return Damaged(text, start);
  }
}

FormatLine JudgeFormatLine(const ReadRecord& first, std::string_view name, int version) {
  if (first.status != ReadRecord::Status::kRecord || first.fields.size() != 1) {
    return FormatLine::kForeign;
  }
  std::string_view text = first.fields[0];
  // The + 2 asks for the space and at least one more character, so text[0] exists once the prefix
  // is gone.
  if (!text.starts_with(name) || text.size() < name.size() + 2 || text[name.size()] != ' ') {
    return FormatLine::kForeign;
  }
  text.remove_prefix(name.size() + 1);
  if (text[0] < '1' || text[0] > '9' || text.find_first_not_of("0123456789") != text.npos) {
    return FormatLine::kForeign;
  }
  int given = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), given);
  // Too many digits for an int: a version far beyond this program's.
  if (error != std::errc() || end != text.data() + text.size()) return FormatLine::kNewerVersion;
  return given <= version ? FormatLine::kOurs : FormatLine::kNewerVersion;
}

}  // namespace history::csv
