/*
 * Exercises the record on real files: migration, inserting, paging, labels, deletion and
 * restoring, the audit trail and the sight of another connection's commits. Most tests go through
 * the Record that OpenRecord returns, while the schema tests also use raw SQLite connections, to
 * build an old record or to write past Record's own checks. Where a test opens a second Record on
 * the same file, it stands for another running instance. A record is closed by leaving its scope,
 * which matters where the test then reopens the file to see what was really stored.
 */
#include "history/record.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>
#include <vector>

#include "history/record_schema.h"
#include "history/sqlite_handle.h"
#include "history/timestamp.h"
#include "history/uuid.h"
#include "tests/history/record/record_fixture.h"

namespace history {
namespace {

using record_test::RecordTest;
using record_test::Result;
namespace fs = std::filesystem;

// Keeps the order of the rows, so comparing the result checks the order as well as which rows came
// back.
std::vector<std::int64_t> Ids(const std::vector<RecordedResult>& rows) {
  std::vector<std::int64_t> ids;
  for (const RecordedResult& row : rows) ids.push_back(row.id);
  return ids;
}

std::int64_t Pragma(const fs::path& file, const char* sql) {
  sqlite3* raw = nullptr;
  sqlite3_open_v2(file.string().c_str(), &raw, SQLITE_OPEN_READONLY, nullptr);
  sqlite::Database db(raw);
  return sqlite::QueryInteger(db.get(), sql).value_or(-1);
}

TEST_F(RecordTest, FreshFileIsMigratedFromVersionZeroOnce) {
  {
    // The inner scope destroys this record, so the OpenRecord further down is a true second
    // opening of a file that already has its schema.
    auto record = OpenRecord();
    ASSERT_TRUE(record);
    ASSERT_TRUE(record->Insert(Result(1)));
  }
  EXPECT_EQ(Pragma(file_, "PRAGMA user_version"), schema::CurrentVersion());
  EXPECT_EQ(Pragma(file_, "PRAGMA application_id"), schema::kApplicationId);
  // Opening again runs no migration: the row is still there, the schema whole.
  auto record = OpenRecord();
  ASSERT_TRUE(record);
  EXPECT_EQ(record->Count(Visibility::kWithDeleted), 1);
}

// The schema itself bounds the texts, whatever program writes to the file,
// and the file is in WAL mode for every later connection.
TEST_F(RecordTest, SchemaBoundsTextsAndKeepsWal) {
  // The record is a temporary, gone at the end of this statement; it is opened just to put the
  // schema in the file.
  ASSERT_TRUE(OpenRecord());
  sqlite3* raw = nullptr;
  ASSERT_EQ(sqlite3_open(file_.string().c_str(), &raw), SQLITE_OK);
  sqlite::Database db(raw);
  // Writes straight to the table, past Record's checks: even the time 't' is taken. The fresh uuid
  // keeps the unique rule out of play, so a refusal can come from the lengths alone.
  const auto insert = [&](std::size_t element_length, std::size_t label_length) {
    return sqlite::Execute(db.get(),
                           "INSERT INTO results (time, element, sample_mass, volume_edta, "
                           "volume_x, content_hundredths, label, uuid) VALUES ('t', '" +
                               std::string(element_length, 'E') + "', '0.5', '10', '10', 1520, '" +
                               std::string(label_length, 'L') + "', '" + NewUuid() + "')");
  };
  // Both texts at their limits pass together; then one is a character too long while the other is
  // well within bounds, so each limit is proved by itself.
  EXPECT_EQ(insert(kMaxTextLength, kMaxLabelLength), SQLITE_OK);
  EXPECT_EQ(insert(kMaxTextLength + 1, 0), SQLITE_CONSTRAINT);
  EXPECT_EQ(insert(2, kMaxLabelLength + 1), SQLITE_CONSTRAINT);
  EXPECT_EQ(Pragma(file_, "SELECT journal_mode = 'wal' FROM pragma_journal_mode"), 1);
}

// A record of the first version, with a row in it, reaches the current
// schema on opening: the row is kept and the element index is there.
TEST_F(RecordTest, VersionOneRecordIsMigratedKeepingItsRows) {
  // SQLite creates a missing file but not a missing folder.
  fs::create_directories(file_.parent_path());
  {
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open(file_.string().c_str(), &raw), SQLITE_OK);
    sqlite::Database db(raw);
    ASSERT_EQ(sqlite::Execute(db.get(), "BEGIN"), SQLITE_OK);
    // The first migration alone gives the schema as version 1 had it.
    ASSERT_EQ(sqlite::Execute(db.get(), schema::Migrations()[0].sql), SQLITE_OK);
    // The application_id marks the file as a record of ours, and user_version 1 tells the opening
    // which migrations are still to run. Both are set in the same transaction as the schema and
    // the row.
    ASSERT_EQ(sqlite::Execute(db.get(),
                              "INSERT INTO results (time, element, sample_mass, volume_edta, "
                              "volume_x, content_hundredths) VALUES "
                              "('2024-05-01T14:03:07+02:00', 'Sr', '0.5', '10', '10', 1095);"
                              "PRAGMA application_id = " +
                                  std::to_string(schema::kApplicationId) +
                                  "; PRAGMA user_version = 1; COMMIT"),
              SQLITE_OK);
  }
  auto record = OpenRecord();
  ASSERT_TRUE(record);
  EXPECT_EQ(Pragma(file_, "PRAGMA user_version"), schema::CurrentVersion());
  EXPECT_EQ(Pragma(file_, "SELECT count(*) FROM sqlite_master WHERE name = 'results_live_element'"),
            1);
  const std::vector<RecordedResult> rows = record->LatestLiveRowsOf("Sr", 10);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].result.content_hundredths, 1095);
}

// A control chart's points: the latest live rows of exactly that element,
// in the order pressed.
TEST_F(RecordTest, LiveRowsOfAnElementLeaveOutOthersAndDeletedRows) {
  auto record = OpenRecord();
  ASSERT_TRUE(record);
  std::vector<std::int64_t> ids;
  // The near misses are "eu" in another case and "Eu " with a trailing space; the element has to
  // match exactly. Of the three true "Eu" rows, at indexes 0, 2 and 4, the middle one is deleted
  // below.
  for (const char* element : {"Eu", "Sr", "Eu", "eu", "Eu", "Eu "}) {
    NewResult result = Result(static_cast<int>(ids.size()));
    result.element = element;
    ids.push_back(record->Insert(result).id);
  }
  ASSERT_TRUE(record->MarkDeleted(std::vector<std::int64_t>{ids[2]}, "test"));
  EXPECT_EQ(Ids(record->LatestLiveRowsOf("Eu", 10)), (std::vector<std::int64_t>{ids[0], ids[4]}));
  // A limit of 1 keeps the newest row, index 4, not the oldest: the limit counts back from the
  // end, though the rows are returned oldest first.
  EXPECT_EQ(Ids(record->LatestLiveRowsOf("Eu", 1)), (std::vector<std::int64_t>{ids[4]}));
  EXPECT_TRUE(record->LatestLiveRowsOf("Ca", 10).empty());
}

// SQLite takes a file of zero bytes for a new database, so it is filled with the schema, unlike a
// text file, which is refused.
TEST_F(RecordTest, EmptyFileOfZeroBytesBecomesARecord) {
  fs::create_directories(file_.parent_path());
  record_test::WriteBytes(file_, "");
  auto record = OpenRecord();
  ASSERT_TRUE(record);
  EXPECT_TRUE(record->Insert(Result(1)));
}

TEST_F(RecordTest, RowsComeBackAsInsertedInPages) {
  auto record = OpenRecord();
  ASSERT_TRUE(record);
  std::vector<std::int64_t> ids;
  std::vector<NewResult> pressed;
  for (int i = 0; i < 10; ++i) {
    pressed.push_back(Result(i));
    ids.push_back(record->Insert(pressed.back()).id);
  }
  // SQLite numbers rows from 1, so a key of 0 lies before the first row and the page starts at the
  // beginning.
  const std::vector<RecordedResult> all = record->RowsAfter(0, 100, Visibility::kLive);
  ASSERT_EQ(all.size(), 10u);
  for (int i = 0; i < 10; ++i) {
    EXPECT_EQ(all[static_cast<std::size_t>(i)].result, pressed[static_cast<std::size_t>(i)]);
    EXPECT_EQ(all[static_cast<std::size_t>(i)].label, "");
    EXPECT_FALSE(all[static_cast<std::size_t>(i)].deleted_at);
  }
  EXPECT_EQ(Ids(all), ids);
  using Ids_ = std::vector<std::int64_t>;
  // The key's own row is left out on both sides: after index 2 come 3, 4 and 5, and before index 5
  // the two nearest are 3 and 4, still in ascending order.
  EXPECT_EQ(Ids(record->RowsAfter(ids[2], 3, Visibility::kLive)), (Ids_{ids[3], ids[4], ids[5]}));
  EXPECT_EQ(Ids(record->RowsBefore(ids[5], 2, Visibility::kLive)), (Ids_{ids[3], ids[4]}));
  // Offsets count rows, not ids. Seven skipped from the start leave three of the ten, fewer than
  // the five asked for; one skipped from the end drops index 9, and the two before it are 7 and 8.
  EXPECT_EQ(Ids(record->RowsFromStart(7, 5, Visibility::kLive)), (Ids_{ids[7], ids[8], ids[9]}));
  EXPECT_EQ(Ids(record->RowsFromEnd(1, 2, Visibility::kLive)), (Ids_{ids[7], ids[8]}));
}

TEST_F(RecordTest, TextsAndLabelsAreBounded) {
  auto record = OpenRecord();
  ASSERT_TRUE(record);
  const std::string longest(kMaxTextLength, 'x');
  // Characters, not bytes: 32,767 two-byte letters fit.
  std::string cyrillic;
  for (std::size_t i = 0; i < kMaxTextLength; ++i) cyrillic += "\xD0\x96";
  // The byte FF cannot occur in UTF-8, so that text is refused for its encoding, not its length.
  // An empty text is allowed.
  const struct {
    std::string text;
    bool recorded;
  } cases[] = {
      {longest, true}, {longest + "x", false}, {cyrillic, true}, {"\xFF", false}, {"", true}};
  for (const auto& c : cases) {
    NewResult result = Result(1);
    result.element = c.text;
    EXPECT_EQ(static_cast<bool>(record->Insert(result)), c.recorded) << c.text.size();
    // Starts from a fresh Result, so that volume_x alone holds the text. Its uuid is new as well;
    // with one already recorded, Insert would answer with the earlier row.
    result = Result(1);
    result.volume_x = c.text;
    EXPECT_EQ(static_cast<bool>(record->Insert(result)), c.recorded) << c.text.size();
  }
  NewResult bad_time = Result(1);
  bad_time.time = "yesterday";
  EXPECT_FALSE(record->Insert(bad_time));

  const std::int64_t id = record->Insert(Result(1)).id;
  EXPECT_TRUE(record->SetLabel(id, std::string(kMaxLabelLength, 'a'), {}));
  EXPECT_FALSE(record->SetLabel(id, std::string(kMaxLabelLength + 1, 'b'), {}));
  // C0 80 is an overlong form of the zero character, which is not valid UTF-8. As the next check
  // shows, a refused label leaves the one before it in place.
  EXPECT_FALSE(record->SetLabel(id, "\xC0\x80", {}));
  EXPECT_EQ(record->Row(id)->label, std::string(kMaxLabelLength, 'a'));
}

TEST_F(RecordTest, DeleteRestoreAndLabelsKeepTheirAuditTrail) {
  auto record = OpenRecord();
  ASSERT_TRUE(record);
  const NewResult pressed = Result(1);
  const std::int64_t first = record->Insert(pressed).id;
  const std::int64_t second = record->Insert(Result(2)).id;
  ASSERT_TRUE(record->SetLabel(first, "Sample A", {}));
  ASSERT_TRUE(record->SetLabel(first, "Sample A", {}));  // unchanged: no entry
  ASSERT_TRUE(record->SetLabel(first, "Sample B", "typed for another"));
  const std::int64_t ids[] = {first};
  ASSERT_TRUE(record->MarkDeleted(ids, "test"));
  ASSERT_TRUE(record->MarkDeleted(ids, "test"));  // already deleted: no entry

  EXPECT_EQ(Ids(record->RowsAfter(0, 10, Visibility::kLive)), std::vector<std::int64_t>{second});
  EXPECT_EQ(record->Count(Visibility::kLive), 1);
  EXPECT_EQ(record->Count(Visibility::kWithDeleted), 2);
  const std::optional<RecordedResult> deleted = record->Row(first);
  ASSERT_TRUE(deleted && deleted->deleted_at);
  EXPECT_TRUE(IsTimestamp(*deleted->deleted_at));
  EXPECT_EQ(deleted->result, pressed);  // the row itself stays as pressed

  ASSERT_TRUE(record->Restore(ids, "test"));
  EXPECT_EQ(record->Count(Visibility::kLive), 2);
  EXPECT_FALSE(record->Row(first)->deleted_at);

  const std::vector<AuditEntry> audit = record->AuditOf(first);
  ASSERT_EQ(audit.size(), 4u);
  // The first label replaces an empty one, so its old label is "" and not nullopt; deleting and
  // restoring carry no labels at all. The two repeated calls succeeded above but add nothing here,
  // which leaves four entries.
  const struct {
    const char* action;
    std::optional<std::string> old_label, new_label;
  } expected[] = {{"label", "", "Sample A"},
                  {"label", "Sample A", "Sample B"},
                  {"delete", std::nullopt, std::nullopt},
                  {"restore", std::nullopt, std::nullopt}};
  for (std::size_t i = 0; i < audit.size(); ++i) {
    EXPECT_EQ(audit[i].action, expected[i].action) << i;
    EXPECT_EQ(audit[i].old_label, expected[i].old_label) << i;
    EXPECT_EQ(audit[i].new_label, expected[i].new_label) << i;
    EXPECT_TRUE(IsTimestamp(audit[i].time)) << audit[i].time;
  }
  // This row was inserted and then left alone: an insertion writes no audit entry.
  EXPECT_TRUE(record->AuditOf(second).empty());
}

// A row another instance restores after the question was asked was not
// among the rows asked about: Clear leaves it live.
TEST_F(RecordTest, ClearLeavesRowsRestoredAfterTheQuestion) {
  auto record = OpenRecord();
  ASSERT_TRUE(record);
  const std::int64_t first = record->Insert(Result(1)).id;
  const std::int64_t gone = record->Insert(Result(2)).id;
  const std::int64_t last = record->Insert(Result(3)).id;
  const std::int64_t ids[] = {gone};
  ASSERT_TRUE(record->MarkDeleted(ids, "test"));
  // Has to be read before the other instance restores the row. The restore's audit entry then
  // comes after this mark, which is how Clear can tell that the row was not among those shown as
  // live.
  const std::int64_t asked = record->AuditHead();
  auto other = OpenRecord();
  ASSERT_TRUE(other->Restore(ids, "test"));
  ASSERT_TRUE(record->MarkDeletedUpTo(last, asked, "test"));
  // The restored row's id is below last, so the id bound alone would have deleted it again.
  EXPECT_EQ(Ids(record->RowsAfter(0, 10, Visibility::kLive)), std::vector<std::int64_t>{gone});
  EXPECT_EQ(record->AuditOf(first).size(), 1u);
  EXPECT_EQ(record->AuditOf(gone).size(), 2u);  // its delete and restore alone
}

TEST_F(RecordTest, ClearMarksOnlyTheRowsShownAndRestoresOneByOne) {
  auto record = OpenRecord();
  ASSERT_TRUE(record);
  const std::int64_t first = record->Insert(Result(1)).id;
  const std::int64_t shown_last = record->Insert(Result(2)).id;
  // Another instance's press after the window last read the record.
  auto other = OpenRecord();
  const std::int64_t later = other->Insert(Result(3)).id;
  // The later row is kept out by its id, which is above shown_last, even though it was already
  // committed when AuditHead was read.
  ASSERT_TRUE(record->MarkDeletedUpTo(shown_last, record->AuditHead(), "test"));
  EXPECT_EQ(Ids(record->RowsAfter(0, 10, Visibility::kLive)), std::vector<std::int64_t>{later});
  EXPECT_EQ(Ids(record->RowsAfter(0, 10, Visibility::kWithDeleted)),
            (std::vector<std::int64_t>{first, shown_last, later}));
  EXPECT_EQ(record->AuditOf(first).size(), 1u);
  EXPECT_TRUE(record->AuditOf(later).empty());
  // Restoring one of the two cleared rows must not bring back the other: first stays deleted.
  const std::int64_t restored[] = {shown_last};
  ASSERT_TRUE(record->Restore(restored, "test"));
  EXPECT_EQ(Ids(record->RowsAfter(0, 10, Visibility::kLive)),
            (std::vector<std::int64_t>{shown_last, later}));
}

TEST_F(RecordTest, InsertAllKeepsAllOrNone) {
  auto record = OpenRecord();
  ASSERT_TRUE(record);
  NewResult too_long = Result(3);
  too_long.element = std::string(kMaxTextLength + 1, 'x');
  // The good result comes first, so it has to be undone when the second is refused. Counting
  // deleted rows as well shows that it was not merely hidden.
  const NewResult refused[] = {Result(1), too_long};
  EXPECT_FALSE(record->InsertAll(refused));
  EXPECT_EQ(record->Count(Visibility::kWithDeleted), 0);
  const NewResult kept[] = {Result(1), Result(2)};
  EXPECT_TRUE(record->InsertAll(kept));
  // Skipping none from the end and taking one gives the last row; CountUpTo includes the row it is
  // given, hence 2.
  EXPECT_EQ(
      record->CountUpTo(record->RowsFromEnd(0, 1, Visibility::kLive).front().id, Visibility::kLive),
      2);
}

TEST_F(RecordTest, DataVersionTellsOfAnotherConnectionsCommit) {
  auto record = OpenRecord();
  auto other = OpenRecord();
  ASSERT_TRUE(record && other);
  // Asking twice with nothing written between must give the same value, or the change seen after
  // the other instance's insert would prove nothing. The test asks for a different value, not a
  // larger one.
  const std::int64_t before = record->ChangeVersion();
  EXPECT_EQ(record->ChangeVersion(), before);
  ASSERT_TRUE(other->Insert(Result(1)));
  EXPECT_NE(record->ChangeVersion(), before);
}

}  // namespace
}  // namespace history
