/*
 * Writes and reads separated records with quoted fields. Writing appends to the caller's string;
 * reading takes one record from a position and returns where to go on, so a caller walks a text by
 * passing next back in. Damage is reported in the status instead of ending the walk.
 */
#include "history/csv.h"

namespace history::csv {

void AppendField(std::string& out, std::string_view field, char separator) {
  // The separator is part of the set, so a comma is quoted in a comma-separated record but not in
  // a tab-separated one. The field a"b becomes "a""b".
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

// The search begins at the record's start, not where reading failed. An unclosed quote may have
// run over many lines, and this way only the first of them is lost. The fields read so far are
// dropped.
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
    // A quote opens a quoted field only as the field's first character.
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
        // Separators and line ends inside quotes are ordinary characters here.
        field.push_back(text[pos++]);
      }
    } else {
      while (pos < text.size() && text[pos] != separator && text[pos] != '\n' &&
             text[pos] != '\r' && text[pos] != '"') {
        field.push_back(text[pos++]);
      }
    }
    record.fields.push_back(std::move(field));
    // Going round again after a separator gives a trailing one its empty last field: "a," and a
    // line end make two fields.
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

}  // namespace history::csv
