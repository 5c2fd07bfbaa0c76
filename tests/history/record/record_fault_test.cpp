#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <functional>
#include <string>

#include "history/record.h"
#include "history/sqlite_handle.h"
#include "tests/history/record/record_fixture.h"

// The record when its file changes under it: a table dropped by hand, the
// file or its folder removed or replaced, its mode narrowed. Each write that
// cannot be kept fails with a reason; none crashes or goes into a file that
// is gone.
namespace history {
namespace {

using record_test::RecordTest;
using record_test::Result;
namespace fs = std::filesystem;

void RunSql(const fs::path& file, const std::string& sql) {
  sqlite3* raw = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &raw), SQLITE_OK);
  sqlite::Database db(raw);
  ASSERT_EQ(sqlite::Execute(db.get(), sql), SQLITE_OK) << sqlite3_errmsg(db.get());
}

// Each statement below is prepared for the first time after the table is
// gone, and asked twice (the second press used to step what the first had
// cached); the write is refused with SQLite's words and nothing of it stays.
TEST_F(RecordTest, TableDroppedByHandFailsEachWriteWithSqlitesReason) {
  auto record = OpenRecord();
  ASSERT_TRUE(record);
  const std::int64_t id = record->Insert(Result(1)).id;
  ASSERT_NE(id, 0);
  RunSql(file_, "DROP TABLE audit");
  const std::int64_t ids[] = {id};
  const struct {
    const char* name;
    std::function<Outcome()> write;
  } writes[] = {
      {"label", [&] { return record->SetLabel(id, "S-1", {}); }},
      {"delete", [&] { return record->MarkDeleted(ids, "test"); }},
      {"clear", [&] { return record->MarkDeletedUpTo(id, record->AuditHead(), "test"); }},
  };
  for (const auto& w : writes) {
    SCOPED_TRACE(w.name);
    for (int press = 0; press < 2; ++press) {
      const Outcome written = w.write();
      EXPECT_FALSE(written);
      EXPECT_EQ(written.error, "no such table: audit");
    }
  }
  // The label's update ran before the audit failed: rolled back with it.
  const std::optional<RecordedResult> row = record->Row(id);
  ASSERT_TRUE(row);
  EXPECT_EQ(row->label, "");
  EXPECT_FALSE(row->deleted_at);
  EXPECT_EQ(record->Count(Visibility::kLive), 1);

  // The table made again: the refused statements are prepared anew.
  RunSql(file_,
         "CREATE TABLE audit (id INTEGER PRIMARY KEY, result_id INTEGER NOT NULL REFERENCES "
         "results (id), time TEXT NOT NULL, action TEXT NOT NULL, old_label TEXT, new_label TEXT, "
         "person TEXT NOT NULL DEFAULT '', reason TEXT NOT NULL DEFAULT '')");
  EXPECT_TRUE(record->SetLabel(id, "S-1", {}));
  EXPECT_EQ(record->Row(id)->label, "S-1");
}

TEST_F(RecordTest, ResultsTableDroppedByHandFailsPressesAndReadsNothing) {
  ASSERT_TRUE(OpenRecord());
  RunSql(file_, "DROP TABLE audit; DROP TABLE results");
  auto record = OpenRecord();
  ASSERT_TRUE(record);
  for (int press = 0; press < 2; ++press) {
    const Insertion inserted = record->Insert(Result(press));
    EXPECT_FALSE(inserted);
    EXPECT_EQ(inserted.error, "no such table: results");
  }
  const NewResult both[] = {Result(1), Result(2)};
  EXPECT_EQ(record->InsertAll(both).error, "no such table: results");
  EXPECT_EQ(record->Count(Visibility::kLive), 0);
  EXPECT_TRUE(record->RowsAfter(0, 10, Visibility::kWithDeleted).empty());
  EXPECT_TRUE(record->RowsOf(std::vector<std::int64_t>{1}).empty());
  EXPECT_FALSE(record->ForEachRow(Visibility::kLive, [](const RecordedResult&) { return true; }));
}

TEST_F(RecordTest, LabelOfAResultThatIsNotThereSaysSo) {
  auto record = OpenRecord();
  ASSERT_TRUE(record);
  const Outcome labelled = record->SetLabel(42, "S-1", {});
  EXPECT_FALSE(labelled);
  EXPECT_EQ(labelled.error, "no result has the id 42");
}

// The file's path no longer names the file opened: every write is refused
// with the reason, instead of going into a file that is gone at exit.
TEST_F(RecordTest, FileRemovedOrReplacedWhileOpenRefusesWrites) {
  const struct {
    const char* name;
    std::function<void(const fs::path&)> change;
  } cases[] = {
      {"folder removed", [](const fs::path& file) { fs::remove_all(file.parent_path()); }},
      {"file removed", [](const fs::path& file) { fs::remove(file); }},
      {"file replaced by a copy",
       [](const fs::path& file) {
         const fs::path copy = file.string() + ".copy";
         fs::copy_file(file, copy);
         fs::rename(copy, file);
       }},
      {"folder removed, record made again by another copy",
       [](const fs::path& file) {
         fs::remove_all(file.parent_path());
         ASSERT_TRUE(Record::Open(file).record);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(file_.parent_path());
    auto record = OpenRecord();
    ASSERT_TRUE(record);
    const std::int64_t id = record->Insert(Result(1)).id;
    ASSERT_NE(id, 0);
    c.change(file_);
    const std::string reason = "the record's file " + file_.string() + " was removed or replaced";
    const Insertion inserted = record->Insert(Result(2));
    EXPECT_FALSE(inserted);
    EXPECT_EQ(inserted.error, reason);
    EXPECT_EQ(record->SetLabel(id, "S-1", {}).error, reason);
    const std::int64_t ids[] = {id};
    EXPECT_EQ(record->MarkDeleted(ids, "test").error, reason);
    EXPECT_EQ(record->MarkDeletedUpTo(id, record->AuditHead(), "test").error, reason);
    EXPECT_EQ(record->ImportCsvOnce(folder_ / "none.csv").status, Import::Status::kFailed);
  }
}

// A record narrowed to its owner (0600) while another copy had it open
// under a umask of 022: the log and its index, made 0644 beside it, get
// the record's mode at the next opening. The log holds the rows themselves.
TEST_F(RecordTest, FilesBesideTheRecordGetItsMode) {
  const mode_t umask_before = ::umask(022);
  auto first = OpenRecord();
  ASSERT_TRUE(first);
  ASSERT_TRUE(first->Insert(Result(1)));
  const fs::path wal = file_.string() + "-wal";
  const fs::path shm = file_.string() + "-shm";
  ASSERT_EQ(fs::status(wal).permissions(), fs::perms(0644));
  fs::permissions(file_, fs::perms(0600));
  auto second = OpenRecord();
  ::umask(umask_before);
  ASSERT_TRUE(second);
  EXPECT_TRUE(second->Insert(Result(2)));
  EXPECT_EQ(fs::status(wal).permissions(), fs::perms(0600));
  EXPECT_EQ(fs::status(shm).permissions(), fs::perms(0600));
  EXPECT_EQ(fs::status(file_).permissions(), fs::perms(0600));
}

}  // namespace
}  // namespace history
