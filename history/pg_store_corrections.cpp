
#include "history/pg_store.h"
#include "history/pg_text.h"
#include "history/uuid.h"

// A correction is a press like any other that also names the result it
// replaces and why (020_corrections.sql): the server checks that it is a
// live result of the same element, not replaced already, and keeps both in
// the correction's insert row of the trail.
namespace history {
namespace {

using pg::Param;
using pg::Result;

using pg_text::Number;

}  // namespace

Insertion PgStore::InsertCorrection(const NewResult& result, std::int64_t replaces,
                                    std::string_view reason) {
  const std::string uuid = result.uuid.empty() ? NewUuid() : result.uuid;
  const std::optional<TitrantUse>& titrant = result.titrant;
  // Sent again after a lost answer, the row the first sending made is found
  // by its uuid, as a press's is.
  const Result inserted = Run(
      "WITH inserted AS (INSERT INTO titration.results (uuid, pressed_at, element, sample_mass,"
      " volume_edta, volume_x, content_hundredths, origin, titrant_lot, titrant_factor,"
      " titrant_expired, replaces, replaced_because)"
      " VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9, $10, $11::boolean, $12, $13)"
      " ON CONFLICT (uuid) DO NOTHING RETURNING id)"
      " SELECT id FROM inserted UNION ALL SELECT id FROM titration.results"
      " WHERE uuid = $1::uuid AND recorded_by = session_user AND replaces = $12::bigint LIMIT 1",
      {uuid, result.time, result.element, result.sample_mass, result.volume_edta, result.volume_x,
       std::to_string(result.content_hundredths), result.origin == Origin::kWeb ? "web" : "desktop",
       titrant ? Param(titrant->lot) : Param(), titrant ? Param(titrant->factor) : Param(),
       titrant ? Param(titrant->expired ? "true" : "false") : Param(), std::to_string(replaces),
       reason.empty() ? Param() : Param(reason)});
  if (!inserted.ok()) return {0, inserted.error()->message};
  if (inserted.rows() == 1) return {Number(inserted.Text(0, 0)), {}};
  last_sqlstate_ = "23505";
  return {0, "the uuid " + uuid + " is another result's"};
}

}  // namespace history
