/*
 * Exercises the one-time import of a former CSV history into a fresh record: which lines become
 * rows, which are counted as skipped, and that the CSV itself stays byte for byte the same. Each
 * case deletes the record file, puts something at the CSV path, opens the record and calls
 * ImportCsvOnce. The record remembers that the import was settled, even when there was nothing to
 * import, so the order matters: deleting the record file is what makes the next case a first start
 * again.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "history/record.h"
#include "history/uuid.h"
#include "tests/history/record/record_fixture.h"

namespace history {
namespace {

using record_test::ReadBytes;
using record_test::RecordTest;
using record_test::WriteBytes;
namespace fs = std::filesystem;

constexpr std::string_view kBom = "\xEF\xBB\xBF";
// Seven lines follow the header: the first, third and fifth are good and the other four are
// damaged, hence the 3 rows and 4 skipped expected below. The last line has all its fields but no
// line end, which alone makes it count as cut short.
const std::string kHistory =
    "titration-history 1\r\n"
    "2024-05-01T14:03:07+02:00,Eu,\"0,5\",10,10,15.2\r\n"
    "2024-05-01T14:04:00+02:00,Eu,0.5,10,10\r\n"  // a field short
    "2024-05-02T09:00:00+02:00,Ca,1,2,3,-0.45\r\n"
    "not a date,Ca,1,2,3,5\r\n"
    "2024-05-02T09:01:00+02:00,Ca,1,2,3,9.22337203685477E16\r\n"
    "2024-05-02T09:02:00+02:00,Ca,1,2,3,1E17\r\n"   // over the bound of a content
    "2024-05-03T10:00:00+02:00,Eu,0.5,10,10,15.3";  // cut short by a crash

class RecordImportTest : public RecordTest {
 protected:
  // The base SetUp must run first, since it sets folder_. The folder is made here because
  // WriteBytes does not create it and would fail silently.
  void SetUp() override {
    RecordTest::SetUp();
    csv_ = folder_ / "sub" / "history.csv";
    fs::create_directories(csv_.parent_path());
  }
  fs::path csv_;
};

TEST_F(RecordImportTest, ImportsGoodRowsOnceCountsDamagedOnesAndLeavesTheFile) {
  // The second pass puts a UTF-8 byte order mark before the header and expects the same outcome.
  for (const std::string& text : {kHistory, std::string(kBom) + kHistory}) {
    fs::remove(file_);
    WriteBytes(csv_, text);
    auto record = OpenRecord();
    ASSERT_TRUE(record);
    const Import first = record->ImportCsvOnce(csv_);
    EXPECT_EQ(first.status, Import::Status::kImported);
    EXPECT_EQ(first.rows, 3u);
    EXPECT_EQ(first.skipped, 4u);
    const std::vector<RecordedResult> rows = record->RowsAfter(0, 10, Visibility::kLive);
    ASSERT_EQ(rows.size(), 3u);
    // Each former press gets a uuid of its own.
    EXPECT_EQ(rows[0].result, (NewResult{"2024-05-01T14:03:07+02:00", "Eu", "0,5", "10", "10", 1520,
                                         rows[0].result.uuid, Origin::kDesktop}));
    EXPECT_TRUE(IsUuid(rows[0].result.uuid));
    EXPECT_NE(rows[0].result.uuid, rows[1].result.uuid);
    EXPECT_EQ(rows[1].result.content_hundredths, -45);
    // 9.22337203685477E16 times 100 still fits a signed 64-bit integer, whose maximum is
    // 9223372036854775807; 1E17 times 100 would not.
    EXPECT_EQ(rows[2].result.content_hundredths, 9223372036854770000);
    EXPECT_EQ(ReadBytes(csv_), text);

    // Told once: the next start, or the next call, finds the import done.
    EXPECT_EQ(record->ImportCsvOnce(csv_).status, Import::Status::kAlreadyDone);
    // Closing the record first makes the next answer come from the file, not from the object's
    // memory.
    record.reset();
    record = OpenRecord();
    EXPECT_EQ(record->ImportCsvOnce(csv_).status, Import::Status::kAlreadyDone);
    EXPECT_EQ(record->Count(Visibility::kWithDeleted), 3);
  }
}

TEST_F(RecordImportTest, FirstStartWithoutOrWithForeignFileNeverImportsLater) {
  const struct {
    const char* text;  // nullptr: no file at first start
    Import::Status status;
  } cases[] = {
      {nullptr, Import::Status::kNoFile},
      {"Name,Phone\r\nA,1\r\n", Import::Status::kForeign},
      {"titration-history 2\r\n", Import::Status::kForeign},
  };
  for (const auto& c : cases) {
    fs::remove(file_);
    fs::remove(csv_);
    if (c.text) WriteBytes(csv_, c.text);
    auto record = OpenRecord();
    ASSERT_TRUE(record);
    EXPECT_EQ(record->ImportCsvOnce(csv_).status, c.status);
    if (c.text) {
      EXPECT_EQ(ReadBytes(csv_), c.text);
    }
    // A good history appearing after the first start must add no rows.
    WriteBytes(csv_, kHistory);
    EXPECT_EQ(record->ImportCsvOnce(csv_).status, Import::Status::kAlreadyDone);
    EXPECT_EQ(record->Count(Visibility::kWithDeleted), 0);
  }
}

// A FIFO or a folder in the former history's place is never opened (a
// FIFO would hang the start) and left as it is.
TEST_F(RecordImportTest, FifoOrFolderInPlaceOfTheFormerHistoryIsLeftAlone) {
  for (const bool fifo : {true, false}) {
    fs::remove(file_);
    fs::remove_all(csv_);
    fs::create_directories(csv_.parent_path());
    if (fifo) {
      ASSERT_EQ(::mkfifo(csv_.c_str(), 0600), 0);
    } else {
      fs::create_directory(csv_);
    }
    auto record = OpenRecord();
    ASSERT_TRUE(record);
    EXPECT_EQ(record->ImportCsvOnce(csv_).status, Import::Status::kForeign) << fifo;
    EXPECT_EQ(fs::status(csv_).type(), fifo ? fs::file_type::fifo : fs::file_type::directory);
    EXPECT_EQ(record->Count(Visibility::kWithDeleted), 0);
  }
}

TEST_F(RecordImportTest, FieldOverItsBoundIsADamagedLine) {
  // The long field is all digits, so only its length is wrong; the good line after it shows that
  // the import carries on.
  WriteBytes(csv_, "titration-history 1\r\n2024-05-01T14:03:07+02:00,Eu," +
                       std::string(kMaxTextLength + 1, '1') +
                       ",10,10,15.2\r\n2024-05-01T14:03:08+02:00,Eu,1,10,10,15.2\r\n");
  auto record = OpenRecord();
  ASSERT_TRUE(record);
  const Import import = record->ImportCsvOnce(csv_);
  EXPECT_EQ(import.rows, 1u);
  EXPECT_EQ(import.skipped, 1u);
}

}  // namespace
}  // namespace history
