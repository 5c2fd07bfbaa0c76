// A control sample's results and the corrective actions written after its
// rejections, on the lab's server (lab_schema/010_qc_comments.sql).
#include <algorithm>

#include "history/pg_store.h"
#include "history/pg_text.h"

namespace history {

namespace {

using pg_text::ArrayText;
using pg_text::LocalText;
using pg_text::Number;

// Who wrote a comment by their full name, and when by this PC's clock.
constexpr std::string_view kCommentColumns =
    "SELECT result_id, rules, comment, coalesce((SELECT full_name FROM titration.people"
    " WHERE role_name = written_by), written_by), floor(extract(epoch FROM written_at))::bigint"
    " FROM titration.qc_comments";

// The columns are read by their place in kCommentColumns, so the two must change together. A
// failed read gives no comments but the server's message, which tells it from a result that has
// none.
QcComments CommentsOf(const pg::Result& read) {
  if (!read.ok()) return {{}, read.error()->message};
  QcComments comments;
  for (int row = 0; row < read.rows(); ++row) {
    comments.comments.push_back({Number(read.Text(row, 0)), std::string(read.Text(row, 1)),
                                 std::string(read.Text(row, 2)), std::string(read.Text(row, 3)),
                                 LocalText(read.Text(row, 4))});
  }
  return comments;
}

}  // namespace

std::vector<RecordedResult> PgStore::LatestLiveRowsOfSample(std::string_view label,
                                                            std::string_view element,
                                                            std::size_t limit) {
  // Newest first, so that the limit cuts off the oldest results and not the latest.
  const pg::Result ids = Run(
      "SELECT id FROM titration.results WHERE element = $1 AND label = $2 AND deleted_at IS NULL"
      " ORDER BY id DESC LIMIT $3::bigint",
      {element, label, std::to_string(limit)});
  std::vector<std::int64_t> found;
  for (int row = 0; row < ids.rows(); ++row) found.push_back(Number(ids.Text(row, 0)));
  // Back to the order of the ids: with a limit of 3 and the ids 4, 7, 9 and 12, the server gives
  // 12, 9, 7 and RowsOf is handed 7, 9, 12.
  std::ranges::reverse(found);
  return RowsOf(found);
}

QcComments PgStore::ReadQcComments(std::span<const std::int64_t> result_ids) {
  // The comments come in the order of their own ids, whatever the order of result_ids, so a caller
  // matches them by result_id.
  return CommentsOf(
      Run(std::string(kCommentColumns) + " WHERE result_id = ANY ($1::bigint[]) ORDER BY id",
          {ArrayText(result_ids)}));
}

QcComments PgStore::ReadAllQcComments() {
  // Comments on one result may lie apart here, with later ones on other results between them.
  return CommentsOf(Run(std::string(kCommentColumns) + " ORDER BY id"));
}

Outcome PgStore::AddQcComment(std::int64_t result_id, std::string_view rules,
                              std::string_view comment, std::string_view) {
  // The server writes who (its session) and when (its clock).
  return Change(
      "INSERT INTO titration.qc_comments (result_id, rules, comment) VALUES ($1::bigint, $2, $3)",
      {std::to_string(result_id), rules, comment});
}

}  // namespace history
