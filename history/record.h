#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "history/sqlite_handle.h"

// The results record: an SQLite database (WAL journal, synchronous=FULL, a
// busy timeout so several running instances wait for each other) that
// keeps every press, its sample label, and every label change, deletion and
// restore with its time. Nothing is ever destroyed: deleting marks a row.
// A file that cannot be opened as this program's record is left exactly as
// it is. Nothing here throws but std::bad_alloc.
namespace history {

inline constexpr std::size_t kMaxTextLength = 32767;  // characters, as the fields bound them
inline constexpr std::size_t kMaxLabelLength = 200;

// A press as it is recorded.
struct NewResult {
  std::string time;  // FormatTimestamp's form
  std::string element;
  std::string sample_mass;  // the three fields as typed
  std::string volume_edta;
  std::string volume_x;
  std::int64_t content_hundredths = 0;
  friend bool operator==(const NewResult&, const NewResult&) = default;
};

struct RecordedResult {
  std::int64_t id = 0;  // grows with every press
  NewResult result;
  std::string label;
  std::optional<std::string> deleted_at;  // the time it was deleted
  friend bool operator==(const RecordedResult&, const RecordedResult&) = default;
};

struct AuditEntry {
  std::int64_t result_id = 0;
  std::string time;
  std::string action;  // "label", "delete" or "restore"
  std::optional<std::string> old_label;
  std::optional<std::string> new_label;
};

enum class OpenStatus {
  kOpened,
  kLocked,        // another program holds the file
  kReadOnly,      // the file or its folder cannot be written
  kCorrupt,       // PRAGMA quick_check finds damage
  kNotADatabase,  // not an SQLite database, or another program's
  kNewerVersion,  // written by a later version of this program
  kFailed,        // the folder or the file could not be created or opened
};

struct Import {
  enum class Status {
    kAlreadyDone,  // an earlier start imported (or found nothing)
    kNoFile,       // no former history: nothing to import, never asked again
    kImported,
    kForeign,     // the file is not a former history: left out, never asked again
    kUnreadable,  // the system refused to read it: asked again next start
    kFailed,      // the record could not be written: asked again next start
  };
  Status status = Status::kAlreadyDone;
  std::size_t rows = 0;
  std::size_t skipped = 0;  // damaged lines left out
};

enum class Visibility { kLive, kWithDeleted };

class Record {
 public:
  struct Opening {
    OpenStatus status = OpenStatus::kFailed;
    std::unique_ptr<Record> record;  // set when kOpened
  };

  // Opens the record at `file`, creating it and its folder when missing.
  // `busy_timeout_ms` is how long a lock held by another connection is
  // waited for, at opening and on every change.
  static Opening Open(const std::filesystem::path& file, int busy_timeout_ms = 5000);

  Record(const Record&) = delete;
  Record& operator=(const Record&) = delete;
  ~Record();

  // Imports the rows of a former CSV history once in the record's life.
  Import ImportCsvOnce(const std::filesystem::path& csv);

  // Commits one press; its id, or nothing when it could not be written (a
  // text over its bound, a full disk, a lock never released).
  std::optional<std::int64_t> Insert(const NewResult& result);
  // Many rows in one transaction, all or none (a bulk load; a press is one
  // row and commits at once).
  bool InsertAll(std::span<const NewResult> results);

  // Each change is one transaction with its audit entries; false when it
  // could not be written. Rows already in the asked state are left alone.
  bool SetLabel(std::int64_t id, std::string_view label);
  bool MarkDeleted(std::span<const std::int64_t> ids);
  // Every live row up to `last_id`: "Clear" of the rows the window shows,
  // so rows another instance added meanwhile stay.
  bool MarkDeletedUpTo(std::int64_t last_id);
  bool Restore(std::span<const std::int64_t> ids);

  std::int64_t Count(Visibility visibility);
  // The rows up to and including `last_id`.
  std::int64_t CountUpTo(std::int64_t last_id, Visibility visibility);
  // Up to `limit` rows in the order pressed: the first ones after the row
  // `after_id` (0 for the very first), the last ones before `before_id`, or
  // those `offset` rows in from the start or from the end. The window reads
  // its pages through these: by id next to a page it has, else by offset
  // from the nearer end, which walks the index but reads no other row.
  std::vector<RecordedResult> RowsAfter(std::int64_t after_id, std::size_t limit,
                                        Visibility visibility);
  std::vector<RecordedResult> RowsBefore(std::int64_t before_id, std::size_t limit,
                                         Visibility visibility);
  std::vector<RecordedResult> RowsFromStart(std::int64_t offset, std::size_t limit,
                                            Visibility visibility);
  std::vector<RecordedResult> RowsFromEnd(std::int64_t offset, std::size_t limit,
                                          Visibility visibility);
  std::optional<RecordedResult> Row(std::int64_t id);
  // The latest `limit` live rows whose element text is exactly `element`,
  // in the order pressed: the points of its control chart.
  std::vector<RecordedResult> LatestLiveRowsOf(std::string_view element, std::size_t limit);
  std::vector<AuditEntry> AuditOf(std::int64_t id);

  // Changes whenever another connection commits: poll it to follow them.
  std::int64_t DataVersion();

  // SQLite's last error message, for a notice.
  std::string LastError() const;

 private:
  explicit Record(sqlite::Database db);
  sqlite::Statement& Prepared(std::string_view sql);
  bool Change(std::span<const std::int64_t> ids, bool deleted);
  bool InTransaction(const std::function<bool()>& work);
  std::vector<RecordedResult> Rows(std::string_view sql, std::int64_t key, std::size_t limit,
                                   std::int64_t offset);
  static std::vector<RecordedResult> Read(sqlite::Statement& query);

  sqlite::Database db_;
  std::map<std::string, sqlite::Statement, std::less<>> statements_;
};

// Whether the texts are within their bounds (kMaxTextLength characters) and
// valid UTF-8.
bool IsRecordable(const NewResult& result);

}  // namespace history
