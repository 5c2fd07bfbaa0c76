#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "history/file_identity.h"
#include "history/result_row.h"
#include "history/sqlite_handle.h"
#include "history/store.h"

// The results record: an SQLite database (WAL journal, synchronous=FULL, a
// busy timeout so several running instances wait for each other) that
// keeps every press, its sample label, and every label change, deletion and
// restore with its time. Nothing is ever destroyed: deleting marks a row.
// A file that cannot be opened as this program's record is left exactly as
// it is. Nothing here throws but std::bad_alloc.
//
// The store of one PC: see history/store.h for what each call does.
namespace history {

enum class OpenStatus {
  kOpened,
  kLocked,        // another program holds the file
  kReadOnly,      // the file or its folder cannot be written
  kCorrupt,       // PRAGMA quick_check finds damage
  kNotADatabase,  // not an SQLite database, or another program's
  kNewerVersion,  // written by a later version of this program
  kFailed,        // the folder or the file could not be created or opened
};

// How long a lock another program holds is waited for, by default.
inline constexpr int kBusyTimeoutMilliseconds = 5000;

// When the record's pages are checked (PRAGMA quick_check, a quarter of a
// second at a million rows).
enum class PageCheck {
  kAtOpening,  // before Open returns: a damaged record is kCorrupt
  // On a thread of its own, with a connection of its own, when the opening
  // writes nothing (the record already at this version, in WAL); otherwise
  // at opening. Every write waits for the check's end, and a record that
  // failed it is never written to.
  kInBackground,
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

class Record final : public Store {
 public:
  struct Opening {
    OpenStatus status = OpenStatus::kFailed;
    std::unique_ptr<Record> record;  // set when kOpened
  };

  // Opens the record at `file`, creating it and its folder when missing.
  // `busy_timeout_ms` is how long a lock held by another connection is
  // waited for, at opening and on every change.
  static Opening Open(const std::filesystem::path& file,
                      int busy_timeout_ms = kBusyTimeoutMilliseconds,
                      PageCheck page_check = PageCheck::kAtOpening);

  Record(const Record&) = delete;
  Record& operator=(const Record&) = delete;
  ~Record() override;

  // Imports the rows of a former CSV history once in the record's life.
  Import ImportCsvOnce(const std::filesystem::path& csv);

  // Many rows in one transaction, all or none (a bulk load; a press is one
  // row and commits at once).
  Outcome InsertAll(std::span<const NewResult> results);
  std::optional<RecordedResult> Row(std::int64_t id);
  // Whether the record's path still names the file opened: false once its
  // folder was removed or the file replaced while the program ran.
  bool IsAtItsPath() const;

  Insertion Insert(const NewResult& result) override;
  ImportOutcome ImportResults(std::span<const ImportedResult> results) override;
  // Each change is kept with the system's login name as its person.
  Outcome SetLabel(std::int64_t id, std::string_view label, std::string_view reason) override;
  Outcome MarkDeleted(std::span<const std::int64_t> ids, std::string_view reason) override;
  Outcome Restore(std::span<const std::int64_t> ids, std::string_view reason) override;
  Outcome MarkDeletedUpTo(std::int64_t last_id, std::int64_t audit_head,
                          std::string_view reason) override;
  std::int64_t Count(Visibility visibility) override;
  std::int64_t CountUpTo(std::int64_t last_id, Visibility visibility) override;
  std::vector<RecordedResult> RowsAfter(std::int64_t after_id, std::size_t limit,
                                        Visibility visibility) override;
  std::vector<RecordedResult> RowsBefore(std::int64_t before_id, std::size_t limit,
                                         Visibility visibility) override;
  std::vector<RecordedResult> RowsFromStart(std::int64_t offset, std::size_t limit,
                                            Visibility visibility) override;
  std::vector<RecordedResult> RowsFromEnd(std::int64_t offset, std::size_t limit,
                                          Visibility visibility) override;
  std::vector<RecordedResult> RowsOf(std::span<const std::int64_t> ids) override;
  // Sorted and filtered on the indexes of schema step 8 (history/record_query.cpp).
  std::int64_t QueryCount(const RowQuery& query) override;
  std::vector<RecordedResult> QueryRowsAfter(const RowQuery& query, std::int64_t id,
                                             std::size_t limit) override;
  std::vector<RecordedResult> QueryRowsBefore(const RowQuery& query, std::int64_t id,
                                              std::size_t limit) override;
  std::vector<RecordedResult> QueryRowsFromStart(const RowQuery& query, std::int64_t offset,
                                                 std::size_t limit) override;
  std::vector<RecordedResult> QueryRowsFromEnd(const RowQuery& query, std::int64_t offset,
                                               std::size_t limit) override;
  std::optional<std::int64_t> PositionOf(const RowQuery& query, std::int64_t id) override;
  QueryPlace CountAndPositionOf(const RowQuery& query, std::int64_t id) override;
  QuerySums SumsOf(const RowQuery& query) override;
  bool ForEachMatching(const RowQuery& query,
                       const std::function<bool(const RecordedResult&)>& take) override;
  std::vector<RecordedResult> LatestLiveRowsOf(std::string_view element,
                                               std::size_t limit) override;
  bool ForEachRow(Visibility visibility,
                  const std::function<bool(const RecordedResult&)>& take) override;
  std::vector<AuditEntry> AuditOf(std::int64_t id) override;
  std::vector<AuditEntry> AuditOfResults(std::span<const std::int64_t> ids) override;
  std::vector<AuditEntry> AuditOfRecord() override;
  TitrantLots ReadTitrantLots() override;
  Insertion AddTitrantLot(const TitrantLot& lot, std::string_view by) override;
  Outcome SetCurrentTitrantLot(std::optional<std::int64_t> id, std::string_view by) override;
  MethodRead ReadMethod(std::string_view element) override;
  Outcome SetMethod(std::string_view element, const ElementMethod& method,
                    std::string_view by) override;
  ControlSamples ReadControlSamples() override;
  Insertion AddControlSample(std::string_view label, std::string_view element,
                             const ControlLimits& first, std::string_view by) override;
  Insertion AddControlLimits(std::int64_t sample_id, const ControlLimits& version,
                             std::string_view by) override;
  std::vector<RecordedResult> LatestLiveRowsOfSample(std::string_view label,
                                                     std::string_view element,
                                                     std::size_t limit) override;
  QcComments ReadQcComments(std::span<const std::int64_t> result_ids) override;
  QcComments ReadAllQcComments() override;
  Outcome AddQcComment(std::int64_t result_id, std::string_view rules, std::string_view comment,
                       std::string_view by) override;
  // SQLite's data_version: it changes whenever another connection commits.
  std::int64_t ChangeVersion() override;
  std::int64_t AuditHead() override;
  bool DeletionsSince(std::int64_t audit_head) override;

 private:
  Record(sqlite::Database db, std::filesystem::path file, FileIdentity identity);
  // One try at the whole opening, waiting `busy_timeout_ms` at most for a lock.
  static Opening OpenOnce(const std::filesystem::path& file, int busy_timeout_ms,
                          PageCheck page_check);
  // Waits for a check left to the background; a failed one refuses.
  Outcome Checked();
  // The statement for `sql`, prepared once; one SQLite refused is kept with
  // its reason (its step fails with it) and prepared again when next asked.
  sqlite::Statement& Prepared(std::string_view sql);
  Outcome Change(std::span<const std::int64_t> ids, bool deleted, std::string_view reason);
  // Appends the entries `query` reads (kAuditColumns) and resets it.
  static void ReadAudit(sqlite::Statement& query, std::vector<AuditEntry>& entries);
  // Runs `work` in one transaction, committed when it succeeds and rolled
  // back otherwise, exceptions included; a failure keeps the words it was
  // made with. Refused at once when the path no longer names the file
  // opened: a write there would go into a file that is gone.
  Outcome InTransaction(const std::function<Outcome()>& work);
  // `added` tells whether a row was made or the uuid's row was there.
  // A version of limits written into the open transaction, with its entry
  // in the audit trail (`action`); its id.
  Insertion InsertControlLimits(std::int64_t sample_id, const ControlLimits& version,
                                std::string_view action, std::string_view by, std::string_view now);
  Insertion InsertRow(const NewResult& result, std::string_view label = {}, bool* added = nullptr);
  std::vector<RecordedResult> Rows(std::string_view sql, std::int64_t key, std::size_t limit,
                                   std::int64_t offset);
  static std::vector<RecordedResult> Read(sqlite::Statement& query);

  sqlite::Database db_;
  std::filesystem::path file_;
  FileIdentity identity_;                // of the file opened, checked at every write
  std::future<std::string> page_check_;  // the check's finding, "" when whole
  std::string damage_;                   // a finding of the check once read
  std::map<std::string, sqlite::Statement, std::less<>> statements_;
  std::string person_;  // the system's login name, kept with every change
};

// Whether the texts are within their bounds (kMaxTextLength characters) and
// valid UTF-8.
bool IsRecordable(const NewResult& result);

}  // namespace history
