#include "history/record_upload.h"

namespace history {

ImportOutcome UploadRecord(Record& record, PgStore& server) {
  return server.Upload([&](const std::function<bool(const UploadedResult&)>& send) {
    // A row the server refused stops the walk; Upload reports that refusal.
    return record.ForEachRow(Visibility::kWithDeleted, [&](const RecordedResult& row) {
      return send({row, record.AuditOf(row.id)});
    });
  });
}

}  // namespace history
