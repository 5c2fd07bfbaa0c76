#include <gtest/gtest.h>
#include <sqlite3.h>

#include <set>
#include <string>
#include <vector>

#include "history/record.h"
#include "history/record_schema.h"
#include "history/sqlite_handle.h"
#include "history/uuid.h"
#include "tests/history/record/record_fixture.h"

// Every result carries the uuid made at its press and where it was pressed:
// a press sent again, or a web export imported again, is recorded once.
namespace history {
namespace {

using record_test::RecordTest;
using record_test::Result;
namespace fs = std::filesystem;

sqlite::Database Connect(const fs::path& file) {
  sqlite3* raw = nullptr;
  EXPECT_EQ(sqlite3_open(file.string().c_str(), &raw), SQLITE_OK);
  return sqlite::Database(raw);
}

ImportedResult FromTheWeb(int number, std::string label) {
  NewResult result = Result(number);
  result.origin = Origin::kWeb;
  return {std::move(result), std::move(label)};
}

// A record of the second version, with rows in it, as the program before
// this one left it.
TEST_F(RecordTest, VersionTwoRecordGetsAUuidForEveryRowOnce) {
  fs::create_directories(file_.parent_path());
  {
    sqlite::Database db = Connect(file_);
    ASSERT_EQ(sqlite::Execute(db.get(), "BEGIN"), SQLITE_OK);
    for (std::size_t step = 0; step < 2; ++step) {
      ASSERT_EQ(sqlite::Execute(db.get(), schema::Migrations()[step].sql), SQLITE_OK);
    }
    for (int i = 0; i < 50; ++i) {
      ASSERT_EQ(sqlite::Execute(db.get(),
                                "INSERT INTO results (time, element, sample_mass, volume_edta, "
                                "volume_x, content_hundredths, label) VALUES "
                                "('2024-05-01T14:03:07+02:00', 'Sr', '0.5', '10', '10', " +
                                    std::to_string(1000 + i) + ", 'S-" + std::to_string(i) + "')"),
                SQLITE_OK);
    }
    ASSERT_EQ(sqlite::Execute(db.get(),
                              "PRAGMA application_id = " + std::to_string(schema::kApplicationId) +
                                  "; PRAGMA user_version = 2; COMMIT"),
              SQLITE_OK);
  }
  std::vector<RecordedResult> migrated;
  {
    auto record = OpenRecord();
    ASSERT_TRUE(record);
    migrated = record->RowsAfter(0, 100, Visibility::kWithDeleted);
  }
  ASSERT_EQ(migrated.size(), 50u);
  std::set<std::string> uuids;
  for (std::size_t i = 0; i < migrated.size(); ++i) {
    const NewResult& row = migrated[i].result;
    EXPECT_EQ(row.content_hundredths, 1000 + static_cast<std::int64_t>(i));
    EXPECT_EQ(migrated[i].label, "S-" + std::to_string(i));
    EXPECT_EQ(row.origin, Origin::kDesktop);
    ASSERT_TRUE(IsUuid(row.uuid)) << row.uuid;
    EXPECT_EQ(row.uuid[14], '4') << row.uuid;  // version 4
    EXPECT_NE(std::string_view("89ab").find(row.uuid[19]), std::string_view::npos) << row.uuid;
    uuids.insert(row.uuid);
  }
  EXPECT_EQ(uuids.size(), migrated.size());
  // Opened again, nothing is migrated again: the uuids stay as they were.
  auto record = OpenRecord();
  ASSERT_TRUE(record);
  EXPECT_EQ(record->RowsAfter(0, 100, Visibility::kWithDeleted), migrated);
  const Insertion again = record->Insert(migrated[7].result);
  EXPECT_EQ(again.id, migrated[7].id);
  EXPECT_EQ(record->Count(Visibility::kWithDeleted), 50);
}

// The schema itself holds every row to a uuid of its form, once, never
// changed, and to one of the two origins, whatever program writes to it.
TEST_F(RecordTest, SchemaKeepsEachUuidWholeAndOnce) {
  ASSERT_TRUE(OpenRecord());
  sqlite::Database db = Connect(file_);
  const auto insert = [&](std::string_view uuid, std::string_view origin) {
    sqlite::Statement statement(
        db.get(),
        "INSERT INTO results (time, element, sample_mass, volume_edta, volume_x, "
        "content_hundredths, uuid, origin) VALUES ('t', 'Eu', '0.5', '10', '10', 1520, ?1, ?2)");
    uuid.empty() ? statement.BindNull(1) : statement.Bind(1, uuid);
    statement.Bind(2, origin);
    return statement.Step();
  };
  const std::string uuid = NewUuid();
  const struct {
    std::string uuid;
    std::string origin;
    int step;
  } cases[] = {
      {uuid, "desktop", SQLITE_DONE},
      {uuid, "web", SQLITE_CONSTRAINT},  // the same uuid twice
      {"", "desktop", SQLITE_CONSTRAINT},
      {"0F8E6A52-1B6C-4E55-9A0D-3C1B2A4D5E6F", "desktop", SQLITE_CONSTRAINT},
      {"0f8e6a52-1b6c-4e55-9a0d-3c1b2a4d5e6", "desktop", SQLITE_CONSTRAINT},
      {"0f8e6a52-1b6c-4e55-9a0d-3c1b2a4d5e6f", "phone", SQLITE_CONSTRAINT},
      {"0f8e6a52-1b6c-4e55-9a0d-3c1b2a4d5e6f", "web", SQLITE_DONE},
  };
  for (const auto& c : cases) EXPECT_EQ(insert(c.uuid, c.origin), c.step) << c.uuid << c.origin;
  EXPECT_EQ(sqlite::Execute(db.get(), "UPDATE results SET uuid = '" + NewUuid() + "'"),
            SQLITE_CONSTRAINT);
  EXPECT_EQ(sqlite::Execute(db.get(), "UPDATE results SET uuid = NULL"), SQLITE_CONSTRAINT);
  EXPECT_EQ(sqlite::QueryInteger(db.get(), "SELECT count(*) FROM results WHERE uuid = '" + uuid +
                                               "' AND origin = 'desktop'"),
            1);
}

// A press sent again (after a lost answer, or by another copy) gives the
// first row's id back; that row stays as it was first recorded.
TEST_F(RecordTest, PressWithAUuidRecordedBeforeAddsNothing) {
  auto record = OpenRecord();
  auto other = OpenRecord();
  ASSERT_TRUE(record && other);
  const NewResult pressed = Result(1);
  const Insertion first = record->Insert(pressed);
  ASSERT_TRUE(first);
  NewResult changed = pressed;
  changed.content_hundredths = 9999;
  EXPECT_EQ(record->Insert(pressed).id, first.id);
  EXPECT_EQ(other->Insert(changed).id, first.id);
  const Insertion next = record->Insert(Result(1));
  EXPECT_NE(next.id, first.id);
  EXPECT_EQ(record->Count(Visibility::kWithDeleted), 2);
  EXPECT_EQ(record->Row(first.id)->result, pressed);
}

// The web edition's results, imported twice and then with one more: each
// is added once, with its label and its origin, and counted as already
// there the next time. A label given on the page is no change of a label.
TEST_F(RecordTest, ImportAddsEachResultOnceHoweverOftenItComes) {
  auto record = OpenRecord();
  ASSERT_TRUE(record);
  const Insertion desktop = record->Insert(Result(1));
  ASSERT_TRUE(desktop);
  std::vector<ImportedResult> file = {
      FromTheWeb(2, "ZN-7"), FromTheWeb(3, ""),
      FromTheWeb(4,
                 "\xD0\x9F\xD1\x80\xD0\xBE\xD0\xB1\xD0\xB0 \xE2\x80\xAE"
                 "1")};
  const ImportOutcome first = record->ImportResults(file);
  ASSERT_TRUE(first) << first.error;
  EXPECT_EQ(first.added, 3u);
  EXPECT_EQ(first.present, 0u);
  const ImportOutcome second = record->ImportResults(file);
  ASSERT_TRUE(second) << second.error;
  EXPECT_EQ(second.added, 0u);
  EXPECT_EQ(second.present, 3u);
  // A later export holds the earlier results, one more, and a result the
  // desktop recorded itself (the same uuid, whatever the page says).
  file.push_back(FromTheWeb(5, "later"));
  file.push_back({record->Row(desktop.id)->result, "taken"});
  const ImportOutcome third = record->ImportResults(file);
  ASSERT_TRUE(third) << third.error;
  EXPECT_EQ(third.added, 1u);
  EXPECT_EQ(third.present, 4u);

  const std::vector<RecordedResult> rows = record->RowsAfter(0, 100, Visibility::kWithDeleted);
  ASSERT_EQ(rows.size(), 5u);
  EXPECT_EQ(rows[0].result.origin, Origin::kDesktop);
  EXPECT_EQ(rows[0].label, "");
  for (std::size_t i = 1; i < rows.size(); ++i) {
    EXPECT_EQ(rows[i].result, file[i - 1].result);
    EXPECT_EQ(rows[i].label, file[i - 1].label);
    EXPECT_EQ(rows[i].result.origin, Origin::kWeb);
    EXPECT_TRUE(record->AuditOf(rows[i].id).empty());
  }
}

// One result that cannot be recorded refuses the whole import, with the
// reason and the result named; nothing of it is kept.
TEST_F(RecordTest, ImportIsAllOrNone) {
  auto record = OpenRecord();
  ASSERT_TRUE(record);
  ImportedResult too_long = FromTheWeb(2, std::string(kMaxLabelLength + 1, 'L'));
  const std::vector<ImportedResult> file = {FromTheWeb(1, "a"), too_long, FromTheWeb(3, "c")};
  const ImportOutcome refused = record->ImportResults(file);
  EXPECT_FALSE(refused);
  EXPECT_NE(refused.error.find(too_long.result.uuid), std::string::npos) << refused.error;
  EXPECT_EQ(refused.added, 0u);
  EXPECT_EQ(record->Count(Visibility::kWithDeleted), 0);
  ASSERT_TRUE(record->ImportResults(std::span(file).first(1)));
  EXPECT_EQ(record->Count(Visibility::kWithDeleted), 1);
}

}  // namespace
}  // namespace history
