#include <gtest/gtest.h>
#include <sqlite3.h>

#include <functional>
#include <string>

#include "history/record.h"
#include "history/sqlite_handle.h"
#include "tests/history/record/record_fixture.h"

// The check of the record's pages left to a thread of its own: the opening
// does not wait for it, a write does, and a record that fails it is never
// written to. An opening that would write (a migration, the switch to WAL)
// still checks first.
namespace history {
namespace {

using record_test::ReadBytes;
using record_test::RecordTest;
using record_test::Result;
using record_test::WriteBytes;
namespace fs = std::filesystem;

void MakeRecord(const fs::path& file, int rows) {
  Record::Opening opening = Record::Open(file);
  ASSERT_EQ(opening.status, OpenStatus::kOpened);
  for (int i = 0; i < rows; ++i) ASSERT_TRUE(opening.record->Insert(Result(i)));
}

void Execute(const fs::path& file, const char* sql) {
  sqlite3* raw = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &raw), SQLITE_OK);
  sqlite::Database db(raw);
  ASSERT_EQ(sqlite::Execute(db.get(), sql), SQLITE_OK) << sqlite3_errmsg(db.get());
}

// The second page's header overwritten, the file's own header left intact.
void Damage(const fs::path& file) {
  std::string bytes = ReadBytes(file);
  ASSERT_GT(bytes.size(), 8192u);
  for (std::size_t i = 4096; i < 4096 + 16; ++i) bytes[i] = '\x5A';
  WriteBytes(file, bytes);
}

TEST_F(RecordTest, DamagedRecordCheckedInTheBackgroundIsNeverWrittenTo) {
  const struct {
    const char* name;
    std::function<void(const fs::path&)> make;
    OpenStatus status;  // of the opening with the check in the background
  } cases[] = {
      {"at this version, in WAL", [](const fs::path& file) { MakeRecord(file, 200); },
       OpenStatus::kOpened},
      // Opening would migrate it: checked first, as at opening.
      {"of the first version",
       [](const fs::path& file) {
         MakeRecord(file, 200);
         Execute(file, "PRAGMA user_version = 1");
       },
       OpenStatus::kCorrupt},
      // Opening would switch it to WAL, which writes its header.
      {"in a rollback journal",
       [](const fs::path& file) {
         MakeRecord(file, 200);
         Execute(file, "PRAGMA journal_mode = DELETE");
       },
       OpenStatus::kCorrupt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(file_.parent_path());
    fs::create_directories(file_.parent_path());
    c.make(file_);
    Damage(file_);
    const std::string before = ReadBytes(file_);
    {
      Record::Opening opening = Record::Open(file_, 5000, PageCheck::kInBackground);
      ASSERT_EQ(opening.status, c.status);
      if (opening.record) {
        const Insertion inserted = opening.record->Insert(Result(1));
        EXPECT_FALSE(inserted);
        EXPECT_EQ(inserted.error.find("the record's file " + file_.string() +
                                      " is damaged and is left as it is: "),
                  0u)
            << inserted.error;
        EXPECT_FALSE(opening.record->SetLabel(1, "S-1", {}));
        const std::int64_t ids[] = {1};
        EXPECT_FALSE(opening.record->MarkDeleted(ids, "test"));
      }
    }
    EXPECT_EQ(ReadBytes(file_), before);
    EXPECT_EQ(Record::Open(file_, 200).status, OpenStatus::kCorrupt);
  }
}

TEST_F(RecordTest, WholeRecordCheckedInTheBackgroundTakesPresses) {
  MakeRecord(file_, 200);
  Record::Opening opening = Record::Open(file_, 5000, PageCheck::kInBackground);
  ASSERT_EQ(opening.status, OpenStatus::kOpened);
  // Reads need not wait for the check; the press waits for its end.
  EXPECT_EQ(opening.record->Count(Visibility::kLive), 200);
  EXPECT_TRUE(opening.record->Insert(Result(200)));
  EXPECT_TRUE(opening.record->Insert(Result(201)));
  EXPECT_EQ(opening.record->Count(Visibility::kLive), 202);
}

// A fresh file is switched to WAL and migrated: checked at opening, and
// takes presses as ever.
TEST_F(RecordTest, FreshRecordWithTheCheckInTheBackgroundTakesPresses) {
  Record::Opening opening = Record::Open(file_, 5000, PageCheck::kInBackground);
  ASSERT_EQ(opening.status, OpenStatus::kOpened);
  EXPECT_TRUE(opening.record->Insert(Result(1)));
}

}  // namespace
}  // namespace history
