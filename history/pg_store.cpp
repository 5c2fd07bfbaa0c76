/*
 * Records, imports, relabels, deletes, restores and reads titration results on a PostgreSQL server
 * over one connection. Open hands out a store once it has connected and found the newest schema
 * migration this program knows. Single statements go through Run, which reconnects once if the
 * connection broke; the import and the whole-record read call the connection directly, because
 * their transaction would not survive a reconnect. The row reads share one column list and
 * RowsOfResult, and give their rows in ascending id order. Run and the import also leave their
 * SQLSTATE in last_sqlstate_, which a later success empties.
 */
#include "history/pg_store.h"

#include <algorithm>
#include <ctime>

#include "history/lab_schema.h"
#include "history/pg_text.h"
#include "history/timestamp.h"
#include "history/uuid.h"

namespace history {
namespace {

using pg::Param;
using pg::Result;

// The columns of a result, times as whole seconds since 1970 for the
// bench's own clock to show, and the full name of who recorded it (the role
// itself if the lab's list has no name for it), and the lot and K it was
// computed with.
constexpr std::string_view kColumns =
    "id, floor(extract(epoch FROM pressed_at))::bigint, element, sample_mass, volume_edta,"
    " volume_x, content_hundredths, label, floor(extract(epoch FROM deleted_at))::bigint, uuid,"
    " origin, coalesce((SELECT full_name FROM titration.people WHERE role_name = recorded_by),"
    " recorded_by), titrant_lot, titrant_factor, titrant_expired";

using pg_text::ArrayText;
using pg_text::LocalText;
using pg_text::Number;

// The indexes are positions in kColumns, 0 for id up to 14 for titrant_expired, so a column added
// or moved there must be followed here.
std::vector<RecordedResult> RowsOfResult(const Result& result) {
  std::vector<RecordedResult> rows;
  rows.reserve(static_cast<std::size_t>(result.rows()));
  for (int row = 0; row < result.rows(); ++row) {
    RecordedResult recorded;
    recorded.id = Number(result.Text(row, 0));
    recorded.result.time = LocalText(result.Text(row, 1));
    recorded.result.element = std::string(result.Text(row, 2));
    recorded.result.sample_mass = std::string(result.Text(row, 3));
    recorded.result.volume_edta = std::string(result.Text(row, 4));
    recorded.result.volume_x = std::string(result.Text(row, 5));
    recorded.result.content_hundredths = Number(result.Text(row, 6));
    recorded.label = std::string(result.Text(row, 7));
    // A null deleted_at is what marks a live row, so the field stays unset rather than holding an
    // empty time.
    if (!result.IsNull(row, 8)) recorded.deleted_at = LocalText(result.Text(row, 8));
    recorded.result.uuid = std::string(result.Text(row, 9));
    recorded.result.origin = result.Text(row, 10) == "web" ? Origin::kWeb : Origin::kDesktop;
    recorded.analyst = std::string(result.Text(row, 11));
    // The lot's null stands for all three titrant columns: Insert writes lot, factor and expiry
    // together or not at all. PostgreSQL gives a boolean as "t" or "f" in text, hence the
    // comparison below.
    if (!result.IsNull(row, 12)) {
      recorded.result.titrant =
          TitrantUse{std::string(result.Text(row, 12)), std::string(result.Text(row, 13)),
                     result.Text(row, 14) == "t"};
    }
    rows.push_back(std::move(recorded));
  }
  return rows;
}

std::string_view OriginText(Origin origin) { return origin == Origin::kWeb ? "web" : "desktop"; }

// An empty reason is none: the server then refuses a change that needs one.
Param ReasonParam(std::string_view reason) { return reason.empty() ? Param() : Param(reason); }

}  // namespace

// Gives either a store or an error. needs_password comes from a failed connection alone, so a
// caller that asks for a password and tries again does so for that case and not for an old schema.
PgStore::Opening PgStore::Open(std::string_view conninfo, std::string_view password) {
  pg::Connection connection = pg::Connection::Open(conninfo, password);
  if (!connection.ok()) return {nullptr, connection.error(), connection.needs_password()};
  const std::span<const lab_schema::Migration> migrations = lab_schema::Migrations();
  // A count gives one row even when nothing matches, so row 0 can be read without a check: "1"
  // when the newest migration is recorded, "0" when it is not. A schema with still later
  // migrations passes too, since only this version is looked for.
  const Result schema = connection.Execute(
      "SELECT count(*) FILTER (WHERE version = $1) FROM titration.schema_migrations",
      {migrations.back().version});
  if (!schema.ok()) return {nullptr, schema.error()};
  if (schema.Text(0, 0) != "1") {
    return {nullptr, pg::Error{"TR003",
                               "the lab's schema is older than this program's: "
                               "run titration-lab init on it"}};
  }
  // The constructor is private, which std::make_unique could not reach.
  return {std::unique_ptr<PgStore>(new PgStore(std::move(connection))), std::nullopt};
}

// For statements that stand alone. Inside a transaction a reconnect would drop the work done so
// far and send the rest outside it, so ImportOnce and ForEachRow do not come through here.
Result PgStore::Run(std::string_view sql, std::initializer_list<Param> params) {
  Result result = connection_.Execute(sql, params);
  // A refusal by the server on a working connection is an answer and is not sent again; only a
  // broken connection earns the second try. If the reset fails for a reason other than the
  // password, the first error stands.
  if (!result.ok() && connection_.broken()) {
    if (connection_.Reset()) {
      result = connection_.Execute(sql, params);
    } else if (connection_.error() && connection_.error()->sqlstate == pg::kPasswordRefused) {
      // The password changed on the server: told as such, so that it is
      // asked for, not as a server out of reach.
      result = Result(*connection_.error());
    }
  }
  // Success empties the code, so a caller that wants the SQLSTATE of a failure must read it before
  // the next statement runs.
  last_sqlstate_ = result.ok() ? std::string() : result.error()->sqlstate;
  return result;
}

std::optional<pg::Error> PgStore::Reconnect(std::string_view password) {
  if (connection_.Reset(password)) return std::nullopt;
  return connection_.error();
}

// The rows of the statement are ignored: the server's functions report a refusal as an error,
// whose message becomes the outcome.
Outcome PgStore::Change(std::string_view sql, std::initializer_list<Param> params) {
  const Result result = Run(sql, params);
  if (!result.ok()) return Outcome::Failed(result.error()->message);
  return Outcome::Done();
}

Insertion PgStore::Insert(const NewResult& result) {
  // The uuid is chosen before Run, so a statement sent again carries the same one and meets its
  // own earlier row instead of adding a second.
  const std::string uuid = result.uuid.empty() ? NewUuid() : result.uuid;
  // A result computed with a lot keeps the lot's name, its K and whether it
  // had expired, as the bench computed it.
  const std::optional<TitrantUse>& titrant = result.titrant;
  // The outer SELECT works on the snapshot taken before the INSERT, so a new row comes from the
  // first branch alone and a row already there from the second. A uuid held by another role gives
  // neither, and the code goes on to the second look below.
  const Result inserted =
      Run("WITH inserted AS (INSERT INTO titration.results (uuid, pressed_at, element, sample_mass,"
          " volume_edta, volume_x, content_hundredths, origin, titrant_lot, titrant_factor,"
          " titrant_expired)"
          " VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9, $10, $11::boolean)"
          " ON CONFLICT (uuid) DO NOTHING RETURNING id)"
          " SELECT id FROM inserted UNION ALL SELECT id FROM titration.results"
          " WHERE uuid = $1::uuid AND recorded_by = session_user LIMIT 1",
          {uuid, result.time, result.element, result.sample_mass, result.volume_edta,
           result.volume_x, std::to_string(result.content_hundredths), OriginText(result.origin),
           titrant ? Param(titrant->lot) : Param(), titrant ? Param(titrant->factor) : Param(),
           titrant ? Param(titrant->expired ? "true" : "false") : Param()});
  if (!inserted.ok()) return {0, inserted.error()->message};
  if (inserted.rows() == 1) return {Number(inserted.Text(0, 0)), {}};
  // An earlier sending that committed while this one waited, which the
  // statement's snapshot did not see.
  const Result earlier =
      Run("SELECT id FROM titration.results WHERE uuid = $1::uuid AND recorded_by = session_user",
          {uuid});
  if (!earlier.ok()) return {0, earlier.error()->message};
  if (earlier.rows() == 1) return {Number(earlier.Text(0, 0)), {}};
  // Both statements succeeded, so Run left the code empty; it is set by hand to PostgreSQL's own
  // unique violation for callers that read last_sqlstate().
  last_sqlstate_ = "23505";
  return {0, "the uuid " + uuid + " is another person's result's"};
}

ImportOutcome PgStore::ImportResults(std::span<const ImportedResult> results) {
  // Sent whole once more on a new connection when the old one broke: a row
  // the lost transaction made is not there, and one it did not is refused
  // by its uuid.
  ImportOutcome import;
  // Each pass replaces the outcome, so counts do not add up across the two. If five new rows were
  // committed but the answer to COMMIT was lost, the second pass reports 0 added and 5 present.
  for (int attempt = 0; attempt < 2; ++attempt) {
    import = ImportOnce(results);
    // Stops on success, on an error the server gave over a working connection, or when no new
    // connection can be made.
    if (import || !connection_.broken() || !connection_.Reset()) break;
  }
  return import;
}

ImportOutcome PgStore::ImportOnce(std::span<const ImportedResult> results) {
  // Copies the code and message before the ROLLBACK is sent, and reports 0 added and 0 present
  // because the rollback undoes the rows inserted so far. The code is set here because these
  // statements bypass Run.
  const auto failed = [&](const Result& result) {
    last_sqlstate_ = result.error()->sqlstate;
    ImportOutcome outcome{0, 0, result.error()->message};
    connection_.Execute("ROLLBACK");
    return outcome;
  };
  if (Result begun = connection_.Execute("BEGIN"); !begun.ok()) return failed(begun);
  ImportOutcome import;
  for (const auto& [result, label] : results) {
    // A uuid already on the server, whoever recorded it: that result is in
    // the lab's record already.
    const Result inserted = connection_.Execute(
        "INSERT INTO titration.results (uuid, pressed_at, element, sample_mass, volume_edta,"
        " volume_x, content_hundredths, label, origin)"
        " VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9) ON CONFLICT (uuid) DO NOTHING RETURNING id",
        {result.uuid, result.time, result.element, result.sample_mass, result.volume_edta,
         result.volume_x, std::to_string(result.content_hundredths), label,
         OriginText(result.origin)});
    if (!inserted.ok()) return failed(inserted);
    // RETURNING gives a row only for a real insert, and the conditional picks which counter to
    // raise. A uuid that occurs twice in one import counts once as added and once as present.
    ++(inserted.rows() == 1 ? import.added : import.present);
  }
  if (Result committed = connection_.Execute("COMMIT"); !committed.ok()) return failed(committed);
  last_sqlstate_.clear();
  return import;
}

Outcome PgStore::SetLabel(std::int64_t id, std::string_view label, std::string_view reason) {
  return Change("SELECT titration.set_label($1::bigint, $2, $3)",
                {std::to_string(id), label, ReasonParam(reason)});
}

// The ids go as one array in one statement, so an error undoes the marks it had already made.
Outcome PgStore::MarkDeleted(std::span<const std::int64_t> ids, std::string_view reason) {
  return Change("SELECT titration.mark_deleted($1::bigint[], $2)",
                {ArrayText(ids), ReasonParam(reason)});
}

Outcome PgStore::Restore(std::span<const std::int64_t> ids, std::string_view reason) {
  return Change("SELECT titration.restore($1::bigint[], $2)",
                {ArrayText(ids), ReasonParam(reason)});
}

Outcome PgStore::MarkDeletedUpTo(std::int64_t last_id, std::int64_t audit_head,
                                 std::string_view reason) {
  // Marks what the caller had seen up to last_id, but leaves alone a result restored after
  // audit_head. With last_id 200 and audit_head 50, result 120 restored at seq 53 stays live, and
  // result 201 is not touched.
  return Change(
      "SELECT titration.mark_deleted(ARRAY(SELECT id FROM titration.results"
      " WHERE id <= $1::bigint AND deleted_at IS NULL AND id NOT IN (SELECT result_id FROM"
      " titration.audit WHERE seq > $3::bigint AND what = 'restore')), $2)",
      {std::to_string(last_id), ReasonParam(reason), std::to_string(audit_head)});
}

std::int64_t PgStore::Count(Visibility visibility) {
  // Kept by the server with every change: a record of millions of rows is
  // not counted at each opening.
  const Result count =
      Run(visibility == Visibility::kLive ? "SELECT live_results FROM titration.result_counts"
                                          : "SELECT all_results FROM titration.result_counts");
  // 0 stands for a failed read as well as an empty record; last_sqlstate() is empty after the
  // latter.
  return count.ok() && count.rows() == 1 ? Number(count.Text(0, 0)) : 0;
}

std::int64_t PgStore::CountUpTo(std::int64_t last_id, Visibility visibility) {
  // The record's count less the few rows after the last one shown, in one
  // snapshot.
  const Result count =
      Run(visibility == Visibility::kLive
              ? "SELECT c.live_results - (SELECT count(*) FROM titration.results"
                " WHERE id > $1::bigint AND deleted_at IS NULL) FROM titration.result_counts c"
              : "SELECT c.all_results - (SELECT count(*) FROM titration.results"
                " WHERE id > $1::bigint) FROM titration.result_counts c",
          {std::to_string(last_id)});
  return count.ok() && count.rows() == 1 ? Number(count.Text(0, 0)) : 0;
}

// `where` and `order` are spliced into the SQL as they are, so they must stay fixed text from this
// class; values travel as parameters. `where` must use $1, and since a further AND may follow it,
// a condition with OR would need brackets.
std::vector<RecordedResult> PgStore::Page(std::string_view where, std::string_view order,
                                          Visibility visibility, std::int64_t key,
                                          std::size_t limit, std::int64_t offset) {
  std::string sql = "SELECT ";
  sql += kColumns;
  sql += " FROM titration.results WHERE ";
  sql += where;
  if (visibility == Visibility::kLive) sql += " AND deleted_at IS NULL";
  sql += " ORDER BY id ";
  sql += order;
  sql += " OFFSET $2::bigint LIMIT $3::bigint";
  std::vector<RecordedResult> rows =
      RowsOfResult(Run(sql, {std::to_string(key), std::to_string(offset), std::to_string(limit)}));
  // DESC makes the limit take the rows nearest the key, and the reversal restores ascending order.
  // Before id 8 with limit 3 the server gives 7, 6, 5 and the caller gets 5, 6, 7.
  if (order == "DESC") std::ranges::reverse(rows);
  return rows;
}

std::vector<RecordedResult> PgStore::RowsAfter(std::int64_t after_id, std::size_t limit,
                                               Visibility visibility) {
  return Page("id > $1::bigint", "ASC", visibility, after_id, limit, 0);
}

std::vector<RecordedResult> PgStore::RowsBefore(std::int64_t before_id, std::size_t limit,
                                                Visibility visibility) {
  return Page("id < $1::bigint", "DESC", visibility, before_id, limit, 0);
}

std::vector<RecordedResult> PgStore::RowsFromStart(std::int64_t offset, std::size_t limit,
                                                   Visibility visibility) {
  // Key 0 turns the condition into one that ids from 1 up meet, so the offset alone sets the
  // start.
  return Page("id > $1::bigint", "ASC", visibility, 0, limit, offset);
}

std::vector<RecordedResult> PgStore::RowsFromEnd(std::int64_t offset, std::size_t limit,
                                                 Visibility visibility) {
  // The offset counts back from the newest row: of ids 1 to 10, offset 2 and limit 3 skip 10 and 9
  // and return 6, 7, 8.
  return Page("id > $1::bigint", "DESC", visibility, 0, limit, offset);
}

// Includes results marked deleted. The rows come in id order, not that of `ids`; an id not found
// is left out and a repeated one gives one row.
std::vector<RecordedResult> PgStore::RowsOf(std::span<const std::int64_t> ids) {
  std::string sql = "SELECT ";
  sql += kColumns;
  sql += " FROM titration.results WHERE id = ANY ($1::bigint[]) ORDER BY id";
  return RowsOfResult(Run(sql, {ArrayText(ids)}));
}

std::vector<RecordedResult> PgStore::LatestLiveRowsOf(std::string_view element, std::size_t limit) {
  std::string sql = "SELECT ";
  sql += kColumns;
  sql +=
      " FROM titration.results WHERE element = $1 AND deleted_at IS NULL"
      " ORDER BY id DESC LIMIT $2::bigint";
  std::vector<RecordedResult> rows = RowsOfResult(Run(sql, {element, std::to_string(limit)}));
  // The newest `limit` rows were picked by descending id; they are handed over oldest first, as
  // Page does.
  std::ranges::reverse(rows);
  return rows;
}

// Returns false only when BEGIN or a page failed; a stop asked for by `take` still counts as read.
// `take` runs inside the open read-only transaction, so a change it sent through this store's
// connection would be refused.
bool PgStore::ForEachRow(Visibility visibility,
                         const std::function<bool(const RecordedResult&)>& take) {
  // Pages by key in one snapshot, so an export of any size holds one page.
  constexpr std::size_t kPageRows = 1000;
  if (!connection_.Execute("BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY").ok()) return false;
  std::int64_t after = 0;
  bool read = true;
  for (bool more = true; more;) {
    std::string sql = "SELECT ";
    sql += kColumns;
    sql += " FROM titration.results WHERE id > $1::bigint";
    if (visibility == Visibility::kLive) sql += " AND deleted_at IS NULL";
    sql += " ORDER BY id LIMIT $2::bigint";
    const Result page =
        connection_.Execute(sql, {std::to_string(after), std::to_string(kPageRows)});
    if (!page.ok()) {
      read = false;
      break;
    }
    const std::vector<RecordedResult> rows = RowsOfResult(page);
    // A short page is the last. 2,500 rows take pages of 1,000, 1,000 and 500; exactly 2,000 take
    // a third, empty page to find the end.
    more = rows.size() == kPageRows;
    for (const RecordedResult& row : rows) {
      if (!take(row)) {
        more = false;
        break;
      }
      // The next page starts after the last id taken, so its cost does not grow with the rows
      // already read as an offset's would.
      after = row.id;
    }
  }
  // Also sent after a failed page, where PostgreSQL treats COMMIT as a rollback; either way the
  // connection leaves the transaction before Run uses it again.
  connection_.Execute("COMMIT");
  return read;
}

std::int64_t PgStore::ChangeVersion() {
  const Result head = Run("SELECT seq FROM titration.audit_head");
  // 0 when the head could not be read, so two failed reads in a row look like no change.
  return head.ok() && head.rows() == 1 ? Number(head.Text(0, 0)) : 0;
}

std::int64_t PgStore::AuditHead() { return ChangeVersion(); }

// Takes a head noted earlier from AuditHead and looks strictly after it: with 50 noted, an entry
// at seq 50 does not count and one at 51 does. Label changes are ignored because they do not alter
// which rows are live.
bool PgStore::DeletionsSince(std::int64_t audit_head) {
  const Result found =
      Run("SELECT count(*) FROM titration.audit WHERE seq > $1::bigint AND what IN ('delete', "
          "'restore')",
          {std::to_string(audit_head)});
  // Unread, the rows are taken to have moved: read again rather than trusted.
  return !found.ok() || Number(found.Text(0, 0)) > 0;
}

}  // namespace history
