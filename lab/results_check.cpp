/*
 * Finds the lowest result id that disagrees with the audit trail, and counts the results. The
 * query folds the trail into one row per result, then joins it to the results with a FULL JOIN, so
 * a result without a trail and a trail without a result both show. The CASE gives the first reason
 * that holds, so its order matters: the later comparisons assume a result and exactly one insert
 * row. CheckResults runs the queries in a read-only transaction and reads their answers after it
 * has ended.
 */
#include "lab/results_check.h"

#include <charconv>

namespace lab {
namespace {

using history::pg::Result;

// Times are compared in the form the schema's triggers wrote into the
// trail (its utc_text). A result uploaded from a bench's own record deleted
// there arrives deleted, at the time its upload row says. Insert rows
// written before the trail recorded where a result was pressed have no
// origin to compare; a correction's insert row names what it replaces, with
// the reason as the row's reason.
constexpr std::string_view kFirstMismatch =
    "WITH trail AS ("
    "  SELECT result_id,"
    "    count(*) FILTER (WHERE what = 'insert') AS inserts,"
    "    (array_agg(new_value ORDER BY seq) FILTER (WHERE what = 'insert'))[1] AS inserted,"
    "    (array_agg(reason ORDER BY seq) FILTER (WHERE what = 'insert'))[1] AS inserted_reason,"
    "    (array_agg(new_value ORDER BY seq DESC) FILTER (WHERE what = 'label'))[1] AS label,"
    "    (array_agg(CASE WHEN what = 'upload' THEN 'delete' ELSE what END ORDER BY seq DESC)"
    "      FILTER (WHERE what IN ('delete', 'restore') OR uploaded_deleted IS NOT NULL))[1]"
    "      AS deletion,"
    "    (array_agg(coalesce(uploaded_deleted, new_value) ORDER BY seq DESC)"
    "      FILTER (WHERE what IN ('delete', 'restore') OR uploaded_deleted IS NOT NULL))[1]"
    "      AS deleted_at"
    "  FROM (SELECT *, CASE WHEN what = 'upload' THEN new_value::jsonb ->> 'deleted_at' END"
    "          AS uploaded_deleted FROM titration.audit) a"
    "  WHERE result_id IS NOT NULL GROUP BY result_id),"
    " judged AS ("
    "  SELECT coalesce(r.id, t.result_id) AS id, CASE"
    "    WHEN r.id IS NULL THEN 'its trail records it, but the result is gone'"
    "    WHEN t.result_id IS NULL OR t.inserts <> 1 THEN 'its trail has not one insert row'"
    "    WHEN t.inserted::jsonb IS DISTINCT FROM jsonb_build_object("
    "      'uuid', r.uuid, 'recorded_by', r.recorded_by,"
    "      'received_at', to_char(r.received_at AT TIME ZONE 'UTC', "
    "'YYYY-MM-DD\"T\"HH24:MI:SS.US\"Z\"'),"
    "      'pressed_at', to_char(r.pressed_at AT TIME ZONE 'UTC', "
    "'YYYY-MM-DD\"T\"HH24:MI:SS.US\"Z\"'),"
    "      'element', r.element,"
    "      'sample_mass', r.sample_mass, 'volume_edta', r.volume_edta, 'volume_x', r.volume_x,"
    "      'content_hundredths', r.content_hundredths,"
    "      'label', t.inserted::jsonb ->> 'label')"
    "      || CASE WHEN t.inserted::jsonb ? 'origin'"
    "           THEN jsonb_build_object('origin', r.origin) ELSE '{}' END"
    "      || CASE WHEN r.replaces IS NOT NULL OR t.inserted::jsonb ? 'replaces'"
    "           THEN jsonb_build_object('replaces', r.replaces) ELSE '{}' END"
    "      THEN 'its fields or content are not those its insert row recorded'"
    "    WHEN r.replaced_because IS DISTINCT FROM"
    "        CASE WHEN t.inserted::jsonb ? 'replaces' THEN t.inserted_reason END"
    "      THEN 'the reason it corrects another result is not the one its insert row recorded'"
    "    WHEN r.label IS DISTINCT FROM coalesce(t.label, t.inserted::jsonb ->> 'label')"
    "      THEN 'its label is not the one its trail ends with'"
    "    WHEN (r.deleted_at IS NOT NULL) <> coalesce(t.deletion = 'delete', false)"
    "      OR (r.deleted_at IS NOT NULL"
    "          AND to_char(r.deleted_at AT TIME ZONE 'UTC', 'YYYY-MM-DD\"T\"HH24:MI:SS.US\"Z\"')"
    "            IS DISTINCT FROM t.deleted_at)"
    "      THEN 'it is not deleted or live as its trail says'"
    "  END AS why"
    "  FROM titration.results r FULL JOIN trail t ON t.result_id = r.id)"
    " SELECT id, why FROM judged"
    " WHERE why IS NOT NULL ORDER BY id LIMIT 1";

// Text that is not a number, or does not fit 64 bits, leaves the value at 0 and raises nothing.
// The callers pass counts and ids that PostgreSQL printed.
std::int64_t Number(std::string_view text) {
  std::int64_t value = 0;
  std::from_chars(text.data(), text.data() + text.size(), value);
  return value;
}

}  // namespace

ResultsCheck CheckResults(history::pg::Connection& connection) {
  ResultsCheck check;
  // The count and the judgement from one snapshot.
  const Result begun = connection.Execute("BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY");
  const Result count = connection.Execute("SELECT count(*) FROM titration.results");
  const Result mismatch = connection.Execute(kFirstMismatch);
  // Runs whether or not the statements above succeeded, so the connection is not left inside a
  // transaction. They only read, so nothing is lost by it.
  connection.Execute("ROLLBACK");
  // The order of this list decides which error is reported. Once a statement fails, PostgreSQL
  // refuses the rest of the transaction, so a failed count makes the mismatch query fail as well,
  // with an error that only says so; the first failure is the cause. If BEGIN itself failed, the
  // answers of the other two are not used.
  for (const Result* result : {&begun, &count, &mismatch}) {
    if (!result->ok()) {
      check.error = result->error();
      return check;
    }
  }
  // Counts rows of the results table, not of the trail. If the trail records results 1, 2 and 3
  // and result 2 was removed, this is 2, and the mismatch below names id 2.
  check.results = Number(count.Text(0, 0));
  // The query ends in LIMIT 1 and keeps only rows with a reason, so no row means that every result
  // matched.
  if (mismatch.rows() == 1) {
    check.first_mismatch =
        ResultMismatch{Number(mismatch.Text(0, 0)), std::string(mismatch.Text(0, 1))};
  }
  return check;
}

}  // namespace lab
