#include <gtest/gtest.h>
#include <pwd.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "history/record.h"
#include "history/record_schema.h"
#include "tests/history/record/record_file_fixture.h"
#include "tests/history/record/record_fixture.h"

// Who changed a result and why, on real record files.
namespace {

using history::AuditEntry;
using history::Outcome;
using record_test::RecordFileTest;

// The account running the test, as the system names it.
std::string LoginName() {
  const passwd* entry = getpwuid(getuid());
  return entry != nullptr ? entry->pw_name : "";
}

// What an entry says: what, old -> new, who and why.
std::string Said(const AuditEntry& entry) {
  return entry.action + " " + entry.old_label.value_or("-") + " -> " +
         entry.new_label.value_or("-") + " by " + entry.person + ": " + entry.reason;
}

std::vector<std::string> Said(const std::vector<AuditEntry>& entries) {
  std::vector<std::string> said;
  for (const AuditEntry& entry : entries) said.push_back(Said(entry));
  return said;
}

class AuditRecordTest : public RecordFileTest {
 protected:
  // Runs `sql` on the file with a connection of the test's own; its code.
  int Execute(const std::string& sql) {
    sqlite3* db = nullptr;
    sqlite3_open(File().string().c_str(), &db);
    const int code = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return code;
  }
};

// A version-6 file with a deletion in its trail: after the migration the
// entry is there with no person and no reason (nobody was asked then), and
// the trail can be neither changed nor removed by any program.
TEST_F(AuditRecordTest, AVersion6FileKeepsItsTrailWithoutPersonAndReason) {
  std::string steps;
  for (std::size_t step = 0; step < 6; ++step) {
    steps += history::schema::Migrations()[step].sql;
  }
  steps += "PRAGMA application_id = " + std::to_string(history::schema::kApplicationId) +
           "; PRAGMA user_version = 6;"
           "INSERT INTO results (time, element, sample_mass, volume_edta, volume_x, "
           "content_hundredths, uuid, deleted_at) VALUES ('2027-01-02T10:00:00+00:00', 'Eu', "
           "'0.5', '10', '10', 1518, '1f0b9a5e-3c1d-4e2f-8a7b-9c0d1e2f3a4b', "
           "'2027-01-02T11:00:00+00:00');"
           "INSERT INTO audit (result_id, time, action) VALUES (1, '2027-01-02T11:00:00+00:00', "
           "'delete');";
  ASSERT_EQ(Execute(steps), SQLITE_OK);
  std::unique_ptr<history::Record> record = Open();
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(Query("PRAGMA user_version"), std::to_string(history::schema::CurrentVersion()));
  EXPECT_EQ(Query("SELECT action || '|' || person || '|' || reason FROM audit"), "delete||");
  EXPECT_NE(Execute("UPDATE audit SET reason = 'made up'"), SQLITE_OK);
  EXPECT_NE(Execute("DELETE FROM audit"), SQLITE_OK);
  EXPECT_EQ(Query("SELECT count(*) || reason FROM audit"), "1");
}

// Each change kept with its reason and the system's login name; the first
// label without a reason. The trail of some results, and of the whole
// record, in the order written.
TEST_F(AuditRecordTest, ChangesKeepTheirReasonAndTheSystemsLoginName) {
  std::unique_ptr<history::Record> record = Open();
  ASSERT_NE(record, nullptr);
  const std::int64_t first = record->Insert(record_test::Result(1)).id;
  const std::int64_t second = record->Insert(record_test::Result(2)).id;
  const std::int64_t both[] = {first, second};
  const std::int64_t only_second[] = {second};
  ASSERT_TRUE(record->SetLabel(first, "S-1", ""));
  ASSERT_TRUE(record->SetLabel(first, "S-2", "weighed sample 2, not 1"));
  ASSERT_TRUE(record->MarkDeleted(both, "burette leaked"));
  ASSERT_TRUE(record->Restore(only_second, "the leak was after this one"));
  const std::string who = LoginName();
  ASSERT_FALSE(who.empty());
  EXPECT_EQ(Said(record->AuditOf(first)),
            (std::vector<std::string>{"label  -> S-1 by " + who + ": ",
                                      "label S-1 -> S-2 by " + who + ": weighed sample 2, not 1",
                                      "delete - -> - by " + who + ": burette leaked"}));
  const std::vector<std::string> whole = {
      "label  -> S-1 by " + who + ": ", "label S-1 -> S-2 by " + who + ": weighed sample 2, not 1",
      "delete - -> - by " + who + ": burette leaked",
      "delete - -> - by " + who + ": burette leaked",
      "restore - -> - by " + who + ": the leak was after this one"};
  EXPECT_EQ(Said(record->AuditOfResults(both)), whole);
  EXPECT_EQ(Said(record->AuditOfRecord()), whole);
  const std::int64_t none[] = {second + 100};
  EXPECT_TRUE(record->AuditOfResults(none).empty());
  EXPECT_EQ(record->AuditOfResults(only_second).size(), 2u);
  // A Clear keeps its reason for each row it deletes.
  ASSERT_TRUE(record->MarkDeletedUpTo(second, record->AuditHead(), "end of the series"));
  EXPECT_EQ(Said(record->AuditOfRecord().back()),
            "delete - -> - by " + who + ": end of the series");
}

// A deletion, a restore, a Clear and a change of a label already set are
// refused without a reason (blank is none), and so is a reason past its
// bound; nothing of them is written.
TEST_F(AuditRecordTest, ChangesThatNeedAReasonAreRefusedWithout) {
  std::unique_ptr<history::Record> record = Open();
  ASSERT_NE(record, nullptr);
  const std::int64_t id = record->Insert(record_test::Result(1)).id;
  const std::int64_t gone = record->Insert(record_test::Result(2)).id;
  const std::int64_t ids[] = {id};
  const std::int64_t gone_ids[] = {gone};
  ASSERT_TRUE(record->SetLabel(id, "S-1", ""));
  ASSERT_TRUE(record->MarkDeleted(gone_ids, "spilt"));
  const std::string too_long(history::kMaxReasonLength + 1, 'r');
  const struct {
    const char* name;
    std::function<Outcome()> change;
  } changes[] = {
      {"relabel", [&] { return record->SetLabel(id, "S-2", ""); }},
      {"relabel, blank", [&] { return record->SetLabel(id, "S-2", " \t "); }},
      {"relabel, too long", [&] { return record->SetLabel(id, "S-2", too_long); }},
      {"delete", [&] { return record->MarkDeleted(ids, ""); }},
      {"delete, blank", [&] { return record->MarkDeleted(ids, "  "); }},
      {"delete, too long", [&] { return record->MarkDeleted(ids, too_long); }},
      {"restore", [&] { return record->Restore(gone_ids, ""); }},
      {"clear", [&] { return record->MarkDeletedUpTo(gone, record->AuditHead(), ""); }},
  };
  for (const auto& c : changes) {
    SCOPED_TRACE(c.name);
    const Outcome outcome = c.change();
    EXPECT_FALSE(outcome);
    EXPECT_NE(outcome.error.find("reason"), std::string::npos) << outcome.error;
  }
  EXPECT_EQ(record->AuditOfRecord().size(), 2u);
  EXPECT_EQ(record->Row(id)->label, "S-1");
  EXPECT_FALSE(record->Row(id)->deleted_at);
  EXPECT_TRUE(record->Row(gone)->deleted_at);
  // The longest reason is kept whole.
  const std::string longest(history::kMaxReasonLength, 'r');
  ASSERT_TRUE(record->SetLabel(id, "S-2", longest));
  EXPECT_EQ(record->AuditOf(id).back().reason, longest);
}

}  // namespace
