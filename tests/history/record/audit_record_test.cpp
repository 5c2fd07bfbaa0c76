#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstddef>
#include <memory>
#include <string>

#include "history/record.h"
#include "history/record_schema.h"
#include "tests/history/record/record_file_fixture.h"

// Who changed a result and why, on real record files.
namespace {

using record_test::RecordFileTest;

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

}  // namespace
