// Results of a bench's own record moved into the lab's record
// (titration.upload_result): in the session's name, each once by its uuid,
// with its original times and its trail there.
#include "history/json_text.h"
#include "history/pg_store.h"

namespace history {

namespace {

using pg::Param;

std::string_view OriginName(Origin origin) { return origin == Origin::kWeb ? "web" : "desktop"; }

// An absent text is bound as SQL NULL, which keeps a result that was not deleted apart from one
// with an empty time.
Param Optional(const std::optional<std::string>& text) { return text ? Param(*text) : Param(); }

// The record's trail of one result as the server keeps it with the upload.
std::string TrailJson(const std::vector<AuditEntry>& trail) {
  // An absent label becomes a bare JSON null, distinct from the empty label "".
  const auto optional = [](const std::optional<std::string>& text) {
    return text ? JsonString(*text) : std::string("null");
  };
  std::string json = "[";
  for (std::size_t i = 0; i < trail.size(); ++i) {
    const AuditEntry& entry = trail[i];
    if (i) json += ", ";
    json += "{\"time\": " + JsonString(entry.time) + ", \"action\": " + JsonString(entry.action) +
            ", \"old\": " + optional(entry.old_label) + ", \"new\": " + optional(entry.new_label) +
            ", \"person\": " + JsonString(entry.person) +
            ", \"reason\": " + JsonString(entry.reason) + "}";
  }
  return json + "]";
}

}  // namespace

// The whole source goes in one transaction, so a single refused row undoes the rows sent before
// it.
ImportOutcome PgStore::Upload(const UploadSource& source) {
  ImportOutcome upload;
  const std::string error = InTransaction([&]() -> std::string {
    // InTransaction runs this step again if the connection broke, so the counts start over: 40
    // rows counted before the break would otherwise be counted twice. The source must therefore be
    // readable from its start a second time.
    upload = {};
    std::string failed;
    const bool read = source([&](const UploadedResult& uploaded) {
      const RecordedResult& row = uploaded.row;
      const NewResult& result = row.result;
      const std::string trail = TrailJson(uploaded.trail);
      // Sent on connection_ itself: a statement repeated on a new connection, as RunQuery does,
      // would stand outside the transaction.
      const pg::Result sent = connection_.Execute(
          "SELECT titration.upload_result($1::uuid, $2::timestamptz, $3, $4, $5, $6, $7::bigint,"
          " $8, $9, $10, $11, $12::boolean, $13::timestamptz, $14::jsonb)",
          {result.uuid, result.time, result.element, result.sample_mass, result.volume_edta,
           result.volume_x, std::to_string(result.content_hundredths), row.label,
           OriginName(result.origin), result.titrant ? Param(result.titrant->lot) : Param(),
           result.titrant ? Param(result.titrant->factor) : Param(),
           result.titrant ? Param(result.titrant->expired ? "true" : "false") : Param(),
           Optional(row.deleted_at), trail});
      if (!sent.ok()) {
        last_sqlstate_ = sent.error()->sqlstate;
        failed = sent.error()->message;
        // Stops the source at the first refused row; PostgreSQL rejects further statements in a
        // failed transaction anyway.
        return false;
      }
      // A null answer is counted as a result the lab's record already holds, any other as one
      // added now.
      ++(sent.IsNull(0, 0) ? upload.present : upload.added);
      return true;
    });
    // The server's message comes first, since a source stopped midway may also report that its
    // reading failed.
    if (!failed.empty()) return failed;
    return read ? std::string() : std::string("this PC's record could not be read");
  });
  // The counts are dropped with the rolled back rows, also when it was the COMMIT that failed.
  if (!error.empty()) return {0, 0, error};
  return upload;
}

}  // namespace history
