// A control sample's results and the corrective actions written after its
// rejections, in this PC's record.
#include <sqlite3.h>

#include <algorithm>

#include "history/record.h"
#include "history/timestamp.h"
#include "history/utf8.h"

namespace history {

namespace {

// Counts code points by leaving out UTF-8 continuation bytes, those of the form 10xxxxxx: "é" is
// C3 A9, where C3 & C0 is C0 and counts, and A9 & C0 is 80 and does not, so the result is 1. The
// count means something only for valid UTF-8.
std::size_t CharactersIn(std::string_view utf8) {
  return static_cast<std::size_t>(std::ranges::count_if(
      utf8, [](char byte) { return (static_cast<unsigned char>(byte) & 0xC0) != 0x80; }));
}

}  // namespace

std::vector<RecordedResult> Record::LatestLiveRowsOfSample(std::string_view label,
                                                           std::string_view element,
                                                           std::size_t limit) {
  // The ids first, by the element's index, then the rows as RowsOf reads them.
  sqlite::Statement& query = Prepared(
      "SELECT id FROM results WHERE element = ?1 AND label = ?2 AND deleted_at IS NULL "
      "ORDER BY id DESC LIMIT ?3");
  query.Bind(1, element);
  query.Bind(2, label);
  query.Bind(3, static_cast<std::int64_t>(limit));
  std::vector<std::int64_t> ids;
  while (query.Step() == SQLITE_ROW) ids.push_back(query.Integer(0));
  query.Reset();
  // The query takes the newest ids, so the limit cuts off the oldest; reversing puts them back in
  // ascending order. With live ids 3, 5, 8, 9 and a limit of 2 it reads 9, 8 and hands on 8, 9.
  std::ranges::reverse(ids);
  return RowsOf(ids);
}

namespace {

// ReadComments reads these columns by position, 0 to 4, so their order here and there must change
// together.
constexpr std::string_view kCommentColumns =
    "SELECT result_id, rules, comment, by, time FROM qc_comments";

// Appends the comments a statement reads; false, with the error kept, when
// the reading failed.
bool ReadComments(sqlite::Statement& query, QcComments& read) {
  int step = SQLITE_ROW;
  while ((step = query.Step()) == SQLITE_ROW) {
    read.comments.push_back(
        {query.Integer(0), query.Text(1), query.Text(2), query.Text(3), query.Text(4)});
  }
  // Replaces everything gathered so far, comments of earlier ids included, so a caller gets either
  // the complete list or an error with no comments.
  if (step != SQLITE_DONE) read = {{}, query.error()};
  query.Reset();
  return read.error.empty();
}

}  // namespace

// Runs one statement once per id, so comments come grouped in the order of `result_ids`, and an id
// given twice yields its comments twice.
QcComments Record::ReadQcComments(std::span<const std::int64_t> result_ids) {
  QcComments read;
  sqlite::Statement& query =
      Prepared(std::string(kCommentColumns) + " WHERE result_id = ?1 ORDER BY id");
  for (const std::int64_t id : result_ids) {
    query.Reset();
    query.Bind(1, id);
    if (!ReadComments(query, read)) break;
  }
  return read;
}

QcComments Record::ReadAllQcComments() {
  QcComments read;
  // The returned bool can be ignored: a failure is already in `read.error`.
  ReadComments(Prepared(std::string(kCommentColumns) + " ORDER BY id"), read);
  return read;
}

Outcome Record::AddQcComment(std::int64_t result_id, std::string_view rules,
                             std::string_view comment, std::string_view by) {
  // Stricter than the table's own check, whose trim() strips spaces only and would accept a
  // comment of nothing but tabs or line breaks.
  if (comment.find_first_not_of(" \t\r\n") == std::string_view::npos) {
    return Outcome::Failed("a corrective action is written in words");
  }
  // Comes before the length check, as CharactersIn relies on valid UTF-8.
  if (!IsValidUtf8(comment) || !IsValidUtf8(rules) || !IsValidUtf8(by)) {
    return Outcome::Failed("a text is not valid UTF-8");
  }
  if (CharactersIn(comment) > kMaxQcCommentLength) {
    return Outcome::Failed("a corrective action takes at most " +
                           std::to_string(kMaxQcCommentLength) + " characters");
  }
  if (rules.empty()) return Outcome::Failed("a corrective action names the rules broken");
  const std::string now = CurrentTimestamp();
  return InTransaction([&] {
    // Looks at the id alone, not at deleted_at, so a softly deleted result can still be given a
    // corrective action.
    sqlite::Statement& present = Prepared("SELECT count(*) FROM results WHERE id = ?1");
    present.Bind(1, result_id);
    const bool found = present.Step() == SQLITE_ROW && present.Integer(0) == 1;
    present.Reset();
    if (!found) return Outcome::Failed("no result has the id " + std::to_string(result_id));
    sqlite::Statement& insert = Prepared(
        "INSERT INTO qc_comments (result_id, rules, comment, time, by) VALUES (?1, ?2, ?3, ?4, "
        "?5)");
    insert.Bind(1, result_id);
    insert.Bind(2, rules);
    insert.Bind(3, comment);
    insert.Bind(4, now);
    insert.Bind(5, by);
    const int step = insert.Step();
    // Constraints not checked above, such as rules of more than 200 characters, fail in this step
    // and come back as SQLite's message, taken before the reset.
    const Outcome outcome = step == SQLITE_DONE ? Outcome::Done() : Outcome::Failed(insert.error());
    insert.Reset();
    return outcome;
  });
}

}  // namespace history
