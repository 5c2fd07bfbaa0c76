/*
 * Puts files that must be refused in the record's place and checks that Record::Open gives the
 * right status, hands back no record and changes no byte. A case is built in stages: MakeRecord
 * writes a real record, Damage or a raw connection alters it, and ExpectLeftAlone compares the
 * bytes from before and after the opening. The FIFO is checked by its status and file type
 * instead. The last test differs: there the opening succeeds, through a symbolic link that has to
 * survive.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/mount.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <string>

#include "history/record.h"
#include "history/sqlite_handle.h"
#include "tests/history/record/record_fixture.h"

// A file that cannot be opened as this program's record is left byte for
// byte as it was, whatever the reason.
namespace history {
namespace {

using record_test::ReadBytes;
using record_test::RecordTest;
using record_test::Result;
using record_test::WriteBytes;
namespace fs = std::filesystem;

sqlite::Database Connect(const fs::path& file) {
  sqlite3* raw = nullptr;
  sqlite3_open_v2(file.string().c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  return sqlite::Database(raw);
}

// A record of ours with enough rows to span many pages.
void MakeRecord(const fs::path& file, int rows) {
  Record::Opening opening = Record::Open(file);
  ASSERT_EQ(opening.status, OpenStatus::kOpened);
  for (int i = 0; i < rows; ++i) ASSERT_TRUE(opening.record->Insert(Result(i)));
}

// The second page's header overwritten, the file's own header left intact.
void Damage(const fs::path& file) {
  // With SQLite's default page of 4096 bytes, page 2 starts at offset 4096; more than 8192 bytes
  // means it is there in full.
  std::string bytes = ReadBytes(file);
  ASSERT_GT(bytes.size(), 8192u);
  for (std::size_t i = 4096; i < 4096 + 16; ++i) bytes[i] = '\x5A';
  WriteBytes(file, bytes);
}

void ExpectLeftAlone(const fs::path& file, OpenStatus status) {
  const std::string before = ReadBytes(file);
  const Record::Opening opening = Record::Open(file, 200);
  EXPECT_EQ(opening.status, status);
  EXPECT_FALSE(opening.record);
  EXPECT_EQ(ReadBytes(file), before);
  EXPECT_FALSE(fs::exists(file.string() + "-wal"));
}

TEST_F(RecordTest, FilesNotOursOrDamagedAreLeftAlone) {
  const struct {
    const char* name;
    std::function<void(const fs::path&)> make;
    OpenStatus status;
  } cases[] = {
      {"text file",
       [](const fs::path& file) { WriteBytes(file, "titration-history 1\r\nNo,database\r\n"); },
       OpenStatus::kNotADatabase},
      {"corrupt record",
       [](const fs::path& file) {
         MakeRecord(file, 200);
         Damage(file);
       },
       OpenStatus::kCorrupt},
      {"another program's database",
       [](const fs::path& file) {
         sqlite::Database db = Connect(file);
         sqlite::Execute(db.get(), "CREATE TABLE contacts (name TEXT)");
       },
       OpenStatus::kNotADatabase},
      {"a later version of the record",
       [](const fs::path& file) {
         MakeRecord(file, 1);
         // The record is in WAL mode, so this change may sit in the -wal file until the connection
         // closes at the end of the lambda. ExpectLeftAlone relies on that: it compares the main
         // file and wants no -wal beside it.
         sqlite::Database db = Connect(file);
         sqlite::Execute(db.get(), "PRAGMA user_version = 99");
       },
       OpenStatus::kNewerVersion},
      // Marked as ours but with a version no program of ours writes.
      {"a record of version -1",
       [](const fs::path& file) {
         MakeRecord(file, 1);
         sqlite::Database db = Connect(file);
         sqlite::Execute(db.get(), "PRAGMA user_version = -1");
       },
       OpenStatus::kNotADatabase},
      {"a record of version -2147483648",
       [](const fs::path& file) {
         MakeRecord(file, 1);
         sqlite::Database db = Connect(file);
         sqlite::Execute(db.get(), "PRAGMA user_version = -2147483648");
       },
       OpenStatus::kNotADatabase},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Removing the whole folder also takes away any -wal or -shm file the case before left.
    fs::remove_all(file_.parent_path());
    fs::create_directories(file_.parent_path());
    c.make(file_);
    ExpectLeftAlone(file_, c.status);
  }
}

TEST_F(RecordTest, FifoIsNeverOpened) {
  fs::create_directories(file_.parent_path());
  // Opening a FIFO to read blocks until a writer comes, so an Open that did not look at the file
  // type first would hang here. ExpectLeftAlone would block too, in reading the bytes.
  ASSERT_EQ(::mkfifo(file_.c_str(), 0600), 0);
  EXPECT_EQ(Record::Open(file_, 200).status, OpenStatus::kNotADatabase);
  EXPECT_TRUE(fs::is_fifo(file_));
}

// Another program holds the file under an exclusive lock (a rollback
// journal, as most programs keep): opening waits its busy timeout, then
// gives up without writing.
TEST_F(RecordTest, FileLockedByAnotherProgramIsLeftAlone) {
  fs::create_directories(file_.parent_path());
  MakeRecord(file_, 3);
  sqlite::Database holder = Connect(file_);
  // In WAL mode an exclusive transaction still lets readers in; with a rollback journal it shuts
  // them out. The mode cannot be changed inside a transaction, so this comes before BEGIN.
  ASSERT_EQ(sqlite::Execute(holder.get(), "PRAGMA journal_mode = DELETE"), SQLITE_OK);
  ASSERT_EQ(sqlite::Execute(holder.get(), "BEGIN EXCLUSIVE"), SQLITE_OK);
  ExpectLeftAlone(file_, OpenStatus::kLocked);
  sqlite::Execute(holder.get(), "COMMIT");
}

// A read-only file system, where even root cannot write: a tmpfs mounted
// read-only over a record made on it.
TEST_F(RecordTest, ReadOnlyFileIsLeftAlone) {
  const fs::path mount_point = folder_ / "ro";
  fs::create_directories(mount_point);
  if (::mount("tmpfs", mount_point.c_str(), "tmpfs", 0, "size=4m") != 0) {
    GTEST_SKIP() << "tmpfs cannot be mounted here: " << std::strerror(errno);
  }
  const fs::path file = mount_point / "history.sqlite";
  MakeRecord(file, 3);
  const bool remounted =
      ::mount("tmpfs", mount_point.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, "size=4m") == 0;
  // The outcome is asserted after the unmount, because a failed ASSERT returns at once and would
  // leave the tmpfs mounted.
  if (remounted) ExpectLeftAlone(file, OpenStatus::kReadOnly);
  ::umount(mount_point.c_str());
  ASSERT_TRUE(remounted) << std::strerror(errno);
}

TEST_F(RecordTest, SymbolicLinkStaysALinkThroughDeleteAndClear) {
  const fs::path target = folder_ / "elsewhere" / "record.sqlite";
  fs::create_directories(target.parent_path());
  fs::create_directories(file_.parent_path());
  // The link dangles at first: the target's folder exists but its file does not, so opening the
  // record creates the file through the link.
  fs::create_symlink(target, file_);
  {
    auto record = OpenRecord();
    ASSERT_TRUE(record);
    const std::int64_t first = record->Insert(Result(1)).id;
    const std::int64_t second = record->Insert(Result(2)).id;
    const std::int64_t ids[] = {first};
    ASSERT_TRUE(record->MarkDeleted(ids, "test"));
    ASSERT_TRUE(record->MarkDeletedUpTo(second, record->AuditHead(), "test"));
    ASSERT_TRUE(record->Insert(Result(3)));
  }
  // Had a deletion replaced the file by renaming a new one over it, the link would now be a plain
  // file and the target would lack the rows.
  EXPECT_TRUE(fs::is_symlink(file_));
  EXPECT_EQ(fs::read_symlink(file_), target);
  Record::Opening through_target = Record::Open(target);
  ASSERT_EQ(through_target.status, OpenStatus::kOpened);
  EXPECT_EQ(through_target.record->Count(Visibility::kWithDeleted), 3);
  EXPECT_EQ(through_target.record->Count(Visibility::kLive), 1);
}

}  // namespace
}  // namespace history
