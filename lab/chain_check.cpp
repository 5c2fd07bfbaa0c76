/*
 * Walks the audit trail in order of seq and stops at the first row that breaks the chain. Each row
 * must carry the next number, the hash of the row before and a hash that its own content gives
 * again. The trail's end is then compared with the separately kept head, which reveals rows cut
 * off the end, something the remaining rows cannot show.
 */
#include "lab/chain_check.h"

#include <charconv>

namespace lab {
namespace {

using history::pg::Connection;
using history::pg::Result;

// What the row with seq 1 must hold as its previous hash, having no row before it.
constexpr std::string_view kGenesisHash =
    "0000000000000000000000000000000000000000000000000000000000000000";

// The rows after $1, each with the hash its content gives.
constexpr std::string_view kPage =
    "SELECT seq, previous_hash, hash,"
    " encode(sha256(convert_to(jsonb_build_array(seq,"
    " (extract(epoch FROM at) * 1000000)::bigint, who, what, result_id, person,"
    " old_value, new_value, reason, previous_hash)::text, 'UTF8')), 'hex'),"
    " to_char(at AT TIME ZONE 'UTC', 'YYYY-MM-DD HH24:MI:SS UTC') || ', ' || who || ', ' || what"
    " || coalesce(' of result ' || result_id, ' of ' || person, '')"
    " FROM titration.audit WHERE seq > $1::bigint ORDER BY seq LIMIT $2::bigint";

// Text that does not begin with a number, or one too large for 64 bits, gives 0.
std::int64_t Number(std::string_view text) {
  std::int64_t value = 0;
  std::from_chars(text.data(), text.data() + text.size(), value);
  return value;
}

ChainCheck Failed(ChainCheck check, const Result& result) {
  check.error = result.error();
  return check;
}

}  // namespace

ChainCheck CheckChain(Connection& connection, std::size_t page_rows) {
  ChainCheck check;
  // One snapshot for every page and the head, however many writers go on.
  const Result begun = connection.Execute("BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY");
  if (!begun.ok()) return Failed(check, begun);
  std::int64_t last_seq = 0;
  std::string last_hash(kGenesisHash);
  for (;;) {
    const Result page =
        connection.Execute(kPage, {std::to_string(last_seq), std::to_string(page_rows)});
    if (!page.ok()) {
      Failed(check, page);
      connection.Execute("ROLLBACK");
      return check;
    }
    for (int row = 0; row < page.rows(); ++row) {
      const std::int64_t seq = Number(page.Text(row, 0));
      const std::string description(page.Text(row, 4));
      std::string why;
      // The gap is tested first because a missing row upsets the previous hash as well: row 6
      // straight after row 4 is reported as rows missing, not as a wrong hash.
      if (seq != last_seq + 1) {
        why = "it follows row " + std::to_string(last_seq) + ": the rows between are missing";
      } else if (page.Text(row, 1) != last_hash) {
        why = last_seq == 0
                  ? "its previous hash is not that of the trail's start"
                  : "its previous hash is not the hash of row " + std::to_string(last_seq);
      } else if (page.Text(row, 3) != page.Text(row, 2)) {
        why = "its content does not give its hash: the row was changed";
      }
      if (!why.empty()) {
        check.first_break = ChainBreak{seq, why, description};
        connection.Execute("ROLLBACK");
        return check;
      }
      last_seq = seq;
      // A copy, since the page's result ends with this turn of the loop while the hash is needed
      // for the next page's first row.
      last_hash = std::string(page.Text(row, 2));
      ++check.rows;
    }
    // A short page is the last one. When the rows fill their pages exactly, one more query returns
    // an empty page and ends the loop.
    if (static_cast<std::size_t>(page.rows()) < page_rows) break;
  }
  const Result head = connection.Execute("SELECT seq, hash FROM titration.audit_head");
  // The head was read inside the snapshot, so it matches the pages even if rows were added
  // meanwhile. The transaction only read, so rolling back loses nothing.
  connection.Execute("ROLLBACK");
  if (!head.ok()) return Failed(check, head);
  if (head.rows() != 1) {
    check.first_break = ChainBreak{last_seq + 1, "the trail's head is missing", ""};
    return check;
  }
  // An empty trail passes only if the head holds 0 and the starting hash. If the head says 120 and
  // the trail ends at 118, or the reverse, the break is put at 120.
  const std::int64_t head_seq = Number(head.Text(0, 0));
  if (head_seq != last_seq) {
    check.first_break =
        ChainBreak{std::max(head_seq, last_seq),
                   head_seq > last_seq
                       ? "the head names it, but the trail ends at row " + std::to_string(last_seq)
                       : "it lies beyond the trail's head, row " + std::to_string(head_seq),
                   ""};
  } else if (head.Text(0, 1) != last_hash) {
    check.first_break = ChainBreak{last_seq, "its hash is not the one the trail's head keeps", ""};
  }
  return check;
}

}  // namespace lab
