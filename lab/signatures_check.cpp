/*
 * Checks the signatures against the audit trail in two steps within one read-only snapshot. The
 * first query pairs each signature with its review or release row and looks for one that differs;
 * only if none does, the second compares each result's signature_state with the state its trail
 * gives. CheckSignatures reports a single mismatch, from whichever query found it first.
 */
#include "lab/signatures_check.h"

#include <charconv>

namespace lab {
namespace {

using history::pg::Result;

// The FULL JOIN shows a signature without an audit row as well as an audit row without its
// signature. Comparing whole jsonb objects ignores the order of keys, but a missing, added or
// changed one is a mismatch. The audit row holds the hash and not the signed text, so the last
// case hashes signed_content again: text altered alone would pass the cases before it.
constexpr std::string_view kFirstSignatureMismatch =
    "WITH trail AS ("
    "  SELECT (new_value::jsonb ->> 'signature')::bigint AS signature, result_id, what,"
    "    new_value::jsonb AS recorded"
    "  FROM titration.audit WHERE what IN ('review', 'release')),"
    " judged AS ("
    "  SELECT coalesce(s.id, t.signature) AS id, CASE"
    "    WHEN s.id IS NULL THEN 'its audit row records it, but the signature is gone'"
    "    WHEN t.signature IS NULL THEN 'it has no audit row'"
    "    WHEN t.result_id IS DISTINCT FROM s.result_id"
    "      OR t.what <> CASE s.meaning WHEN 'reviewed' THEN 'review' ELSE 'release' END"
    "      OR t.recorded IS DISTINCT FROM jsonb_build_object("
    "        'signature', s.id, 'meaning', s.meaning, 'signed_by', s.signed_by,"
    "        'full_name', s.full_name,"
    "        'signed_at', to_char(s.signed_at AT TIME ZONE 'UTC', "
    "'YYYY-MM-DD\"T\"HH24:MI:SS.US\"Z\"'),"
    "        'content_sha256', s.content_sha256)"
    "      THEN 'it is not the signature its audit row recorded'"
    "    WHEN s.content_sha256 IS DISTINCT FROM"
    "      encode(sha256(convert_to(s.signed_content, 'UTF8')), 'hex')"
    "      THEN 'what it signed does not give its hash'"
    "  END AS why"
    "  FROM titration.signatures s FULL JOIN trail t ON t.signature = s.id)"
    " SELECT id, why FROM judged"
    " WHERE why IS NOT NULL ORDER BY id LIMIT 1";

// A result's state is its last signature's meaning, or changed when a label
// row follows that review in the trail; recorded without one.
constexpr std::string_view kFirstStateMismatch =
    "SELECT r.id, r.signature_state FROM titration.results r"
    " LEFT JOIN LATERAL (SELECT a.seq, a.what FROM titration.audit a"
    "   WHERE a.result_id = r.id AND a.what IN ('review', 'release')"
    "   ORDER BY a.seq DESC LIMIT 1) last ON true"
    " WHERE r.signature_state IS DISTINCT FROM CASE"
    "   WHEN last.seq IS NULL THEN 'recorded'"
    "   WHEN last.what = 'release' THEN 'released'"
    "   WHEN EXISTS (SELECT FROM titration.audit l WHERE l.result_id = r.id"
    "     AND l.what = 'label' AND l.seq > last.seq) THEN 'changed'"
    "   ELSE 'reviewed' END"
    " ORDER BY r.id LIMIT 1";

// Gives 0 for text that does not parse; the callers pass only counts and ids from the queries
// here.
std::int64_t Number(std::string_view text) {
  std::int64_t value = 0;
  std::from_chars(text.data(), text.data() + text.size(), value);
  return value;
}

}  // namespace

SignaturesCheck CheckSignatures(history::pg::Connection& connection) {
  SignaturesCheck check;
  // Copies the error before the ROLLBACK, then returns the check as filled so far. Stopping at the
  // first failure keeps its cause: later statements would only report an aborted transaction.
  const auto failed = [&](const Result& result) {
    check.error = result.error();
    connection.Execute("ROLLBACK");
    return check;
  };
  const Result begun = connection.Execute("BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY");
  if (!begun.ok()) return failed(begun);
  const Result count = connection.Execute("SELECT count(*) FROM titration.signatures");
  if (!count.ok()) return failed(count);
  check.signatures = Number(count.Text(0, 0));
  const Result signature = connection.Execute(kFirstSignatureMismatch);
  if (!signature.ok()) return failed(signature);
  if (signature.rows() == 1) {
    check.first_mismatch = {false, Number(signature.Text(0, 0)), std::string(signature.Text(0, 1))};
  } else {
    // For example, a review at seq 10 and a label row at seq 12 give 'changed'; a release at seq
    // 15 then gives 'released', whatever label rows follow.
    const Result state = connection.Execute(kFirstStateMismatch);
    if (!state.ok()) return failed(state);
    if (state.rows() == 1) {
      // The leading true marks the id as a result's, where the branch above gives a signature's.
      check.first_mismatch = {
          true, Number(state.Text(0, 0)),
          "its state (" + std::string(state.Text(0, 1)) + ") is not the one its signatures give"};
    }
  }
  connection.Execute("ROLLBACK");
  return check;
}

}  // namespace lab
