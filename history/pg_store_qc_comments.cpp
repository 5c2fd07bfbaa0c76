// A control sample's results and the corrective actions written after its
// rejections, on the lab's server (lab_schema/010_qc_comments.sql).
#include <algorithm>
#include <charconv>
#include <ctime>

#include "history/local_time.h"
#include "history/pg_store.h"
#include "history/timestamp.h"

namespace history {

namespace {

std::int64_t Number(std::string_view text) {
  std::int64_t value = 0;
  std::from_chars(text.data(), text.data() + text.size(), value);
  return value;
}

std::string IdArray(std::span<const std::int64_t> ids) {
  std::string text = "{";
  for (std::size_t i = 0; i < ids.size(); ++i) {
    if (i != 0) text += ',';
    text += std::to_string(ids[i]);
  }
  return text + "}";
}

}  // namespace

std::vector<RecordedResult> PgStore::LatestLiveRowsOfSample(std::string_view label,
                                                            std::string_view element,
                                                            std::size_t limit) {
  const pg::Result ids = Run(
      "SELECT id FROM titration.results WHERE element = $1 AND label = $2 AND deleted_at IS NULL"
      " ORDER BY id DESC LIMIT $3::bigint",
      {element, label, std::to_string(limit)});
  std::vector<std::int64_t> found;
  for (int row = 0; row < ids.rows(); ++row) found.push_back(Number(ids.Text(row, 0)));
  std::ranges::reverse(found);
  return RowsOf(found);
}

QcComments PgStore::ReadQcComments(std::span<const std::int64_t> result_ids) {
  const pg::Result read = Run(
      "SELECT result_id, rules, comment, coalesce((SELECT full_name FROM titration.people"
      " WHERE role_name = written_by), written_by), floor(extract(epoch FROM written_at))::bigint"
      " FROM titration.qc_comments WHERE result_id = ANY ($1::bigint[]) ORDER BY id",
      {IdArray(result_ids)});
  if (!read.ok()) return {{}, read.error()->message};
  QcComments comments;
  for (int row = 0; row < read.rows(); ++row) {
    comments.comments.push_back(
        {Number(read.Text(row, 0)), std::string(read.Text(row, 1)), std::string(read.Text(row, 2)),
         std::string(read.Text(row, 3)),
         FormatTimestamp(LocalTimeAt(static_cast<std::time_t>(Number(read.Text(row, 4)))))});
  }
  return comments;
}

Outcome PgStore::AddQcComment(std::int64_t result_id, std::string_view rules,
                              std::string_view comment, std::string_view) {
  // The server writes who (its session) and when (its clock).
  return Change(
      "INSERT INTO titration.qc_comments (result_id, rules, comment) VALUES ($1::bigint, $2, $3)",
      {std::to_string(result_id), rules, comment});
}

}  // namespace history
