// "Upload this PC's results": this PC's record file into the lab's server
// the model shows, in the person's name (history/record_upload.h).
#include "history/pg_store.h"
#include "history/record.h"
#include "history/record_upload.h"
#include "ui/history/history_model.h"

namespace ui {

bool HistoryModel::CanUploadRecordFile() const {
  return dynamic_cast<const history::PgStore*>(&store_) != nullptr;
}

history::ImportOutcome HistoryModel::UploadRecordFile(const std::filesystem::path& file) {
  auto* server = dynamic_cast<history::PgStore*>(&store_);
  if (!server) return {0, 0, "this record is not a lab server's"};
  std::error_code error;
  if (!std::filesystem::is_regular_file(file, error)) {
    return {0, 0, "this PC has no record at " + file.string()};
  }
  history::Record::Opening opening = history::Record::Open(file);
  if (!opening.record) return {0, 0, "this PC's record at " + file.string() + " cannot be opened"};
  history::ImportOutcome outcome = history::UploadRecord(*opening.record, *server);
  if (outcome.added > 0) Reload();
  return outcome;
}

}  // namespace ui
