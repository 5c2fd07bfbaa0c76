// The elements' methods in the record: kept as typed and read back, each
// change in the audit trail, refusals in words, and a file of version 4
// with a lot and a result reaching this version.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <string>

#include "history/method_text.h"
#include "history/record.h"
#include "history/record_schema.h"
#include "tests/history/record/record_file_fixture.h"

namespace {

namespace fs = std::filesystem;

// Tests of methods set and read through the record. Exec opens a connection of its own and gives
// back only SQLite's code, as its callers need to know whether a statement passed, not why.
class MethodRecordTest : public record_test::RecordFileTest {
 protected:
  int Exec(const std::string& sql) {
    sqlite3* db = nullptr;
    sqlite3_open(File().string().c_str(), &db);
    const int code = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return code;
  }
  // Builds a method from the texts a user would type: a single figure such as "0.08", or ranges
  // such as "10 to 20: 1.4; 20 to 40.5: 1.20". An empty text gives no limits. The parsed result is
  // used without a check, so the texts must parse; whether the method makes sense is left to
  // SetMethod.
  static history::ElementMethod Method(std::string_view r, bool r_relative, std::string_view u,
                                       bool u_relative, std::size_t parallels) {
    history::ElementMethod method;
    method.repeatability = *history::ParseMethodLimits(r, '.', r_relative);
    method.uncertainty = *history::ParseMethodLimits(u, '.', u_relative);
    method.parallels = parallels;
    return method;
  }
};

TEST_F(MethodRecordTest, KeepsEachElementsMethodAsTypedWithItsTrail) {
  std::unique_ptr<history::Record> record = Open();
  history::MethodRead read = record->ReadMethod("Eu");
  // The read itself succeeds when an element has no method; only the optional inside is empty. A
  // failed read would be false and carry an error.
  ASSERT_TRUE(read) << read.error;
  EXPECT_FALSE(read.method.has_value());

  // The trailing zeros of 0.080 and 1.20 are there on purpose: the summary further down must show
  // them, which a figure stored as a plain number would lose.
  const history::ElementMethod eu =
      Method("0.080", false, "10 to 20: 1.4; 20 to 40.5: 1.20", true, 2);
  const history::ElementMethod sr = Method("10 to 20: 0.5; 20 to 40: 0.4", true, "", false, 4);
  ASSERT_TRUE(record->SetMethod("Eu", eu, "anna"));
  ASSERT_TRUE(record->SetMethod("Sr", sr, "boris"));
  // Unchanged: nothing written.
  ASSERT_TRUE(record->SetMethod("Eu", eu, "anna"));
  record.reset();
  record = Open();
  for (const auto& [element, method] : {std::pair{"Eu", &eu}, std::pair{"Sr", &sr}}) {
    read = record->ReadMethod(element);
    ASSERT_TRUE(read) << read.error;
    ASSERT_TRUE(read.method.has_value()) << element;
    // The words tell every figure, its decimals, kind and range.
    EXPECT_EQ(history::MethodSummary(*read.method, '.'), history::MethodSummary(*method, '.'));
    EXPECT_EQ(read.method->parallels, method->parallels);
  }
  // The loop compares one summary with another, so a fault in MethodSummary itself would cancel
  // out. Spelling the text out once rules that out.
  EXPECT_EQ(history::MethodSummary(*record->ReadMethod("Eu").method, '.'),
            "r = 0.080 %; U = 10 to 20: 1.4 % of the content; 20 to 40.5: 1.20 % of the content; "
            "2 parallels");
  EXPECT_FALSE(record->ReadMethod("Ni").method.has_value());

  // A change replaces every figure: the U that was set goes with it.
  const history::ElementMethod eu_later = Method("0.06", false, "", false, 3);
  ASSERT_TRUE(record->SetMethod("Eu", eu_later, "vera"));
  read = record->ReadMethod("Eu");
  ASSERT_TRUE(read.method.has_value());
  EXPECT_TRUE(read.method->uncertainty.empty());
  EXPECT_EQ(history::MethodSummary(*read.method, '.'), "r = 0.06 %; 3 parallels");
  record.reset();

  // Four calls to SetMethod succeeded but the trail has three entries, because the second,
  // identical one for Eu wrote none.
  EXPECT_EQ(Query("SELECT count(*) FROM method_audit"), "3");
  EXPECT_EQ(Query("SELECT old_method FROM method_audit WHERE element = 'Sr'"), "NULL");
  // Eu has two entries, and newest first puts the change made by vera on top. The older one has no
  // old_method, as Sr's has none, and joining NULL with || would give NULL.
  EXPECT_EQ(Query("SELECT by || ': ' || old_method || ' -> ' || new_method FROM method_audit "
                  "WHERE element = 'Eu' ORDER BY id DESC"),
            "vera: r = 0.080 %; U = 10 to 20: 1.4 % of the content; 20 to 40.5: 1.20 % of the "
            "content; 2 parallels -> r = 0.06 %; 3 parallels");
  // The first Eu method took three rows, one for r and two for the ranges of U. Only the new r is
  // left, so the old rows were removed and not merely added to.
  EXPECT_EQ(Query("SELECT count(*) FROM method_limits WHERE element = 'Eu'"), "1");
}

TEST_F(MethodRecordTest, RefusesWhatCannotDecideInTheMethodsWords) {
  std::unique_ptr<history::Record> record = Open();
  struct Case {
    history::ElementMethod method;
    std::string element;
    std::string error;
  };
  // In order: U without r, five parallels, an r of zero, overlapping ranges and an empty element.
  // The ranges overlap because the second starts at 15, before the first ends at 20. Ranges that
  // only share a bound, such as 10 to 20 and 20 to 40.5, are accepted in the test above.
  const Case cases[] = {
      {Method("", false, "1.4", true, 2), "Eu", "r is not set"},
      {Method("0.08", false, "", false, 5), "Eu", "the number of parallels must be from 2 to 4"},
      {Method("0", false, "", false, 2), "Eu", "r must be above 0"},
      {Method("0.08", false, "10 to 20: 1; 15 to 40: 2", true, 2), "Eu",
       "the ranges of U overlap or are not in order: 10 to 20 % and 15 to 40 %"},
      {Method("0.08", false, "", false, 2), "", "a method is set for an element"},
  };
  for (const Case& c : cases) {
    const history::Outcome refused = record->SetMethod(c.element, c.method, "anna");
    EXPECT_FALSE(refused);
    EXPECT_EQ(refused.error, c.error);
  }
  // Four of the five cases were for Eu, so a method kept from any of them would show here. The
  // empty trail adds that refused attempts are not logged.
  EXPECT_FALSE(record->ReadMethod("Eu").method.has_value());
  record.reset();
  EXPECT_EQ(Query("SELECT count(*) FROM method_audit"), "0");
  // The file itself holds no method a hand could make undecidable.
  EXPECT_NE(Exec("INSERT INTO methods (element, parallels) VALUES ('Eu', 5)"), SQLITE_OK);
}

// A file of version 4, made by its own steps, with a lot, a result computed
// with it and one without: after the migration both rows and the lot are
// as they were, no element has a method, and one can be set.
TEST_F(MethodRecordTest, AVersion4FileGainsMethodsAndKeepsItsRowsAndLots) {
  {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(File().string().c_str(), &db), SQLITE_OK);
    // Steps 0 to 3 build version 4, which has titrant lots but no methods yet.
    for (std::size_t step = 0; step < 4; ++step) {
      ASSERT_EQ(sqlite3_exec(db, std::string(history::schema::Migrations()[step].sql).c_str(),
                             nullptr, nullptr, nullptr),
                SQLITE_OK);
    }
    // The two results get ids 1 and 2 in the order listed. The first carries the lot's name and
    // factor in its own row; the second has NULL in the three titrant columns.
    const std::string rows =
        "PRAGMA application_id = " + std::to_string(history::schema::kApplicationId) +
        "; PRAGMA user_version = 4;"
        "INSERT INTO titrant_lots (name, nominal_concentration, factor, standardised_on, "
        "standardised_by, expires_on) VALUES ('Lot 12', '0.05', '0.9987', '2027-01-01', 'anna', "
        "'2027-02-01');"
        "INSERT INTO results (time, element, sample_mass, volume_edta, volume_x, "
        "content_hundredths, uuid, titrant_lot, titrant_factor, titrant_expired) VALUES "
        "('2027-01-02T10:00:00+00:00', 'Eu', '0.5', '10', '10', 1518, "
        "'1f0b9a5e-3c1d-4e2f-8a7b-9c0d1e2f3a4b', 'Lot 12', '0.9987', 0),"
        "('2027-01-02T10:05:00+00:00', 'Eu', '0.5', '10', '10.1', 1535, "
        "'2f0b9a5e-3c1d-4e2f-8a7b-9c0d1e2f3a4b', NULL, NULL, NULL);";
    ASSERT_EQ(sqlite3_exec(db, rows.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
  }
  std::unique_ptr<history::Record> record = Open();
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(Query("PRAGMA user_version"), std::to_string(history::schema::CurrentVersion()));
  const std::optional<history::RecordedResult> with_lot = record->Row(1);
  const std::optional<history::RecordedResult> without = record->Row(2);
  // Both rows are required before either is dereferenced below.
  ASSERT_TRUE(with_lot && without);
  EXPECT_EQ(with_lot->result.content_hundredths, 1518);
  // The stored 0 in titrant_expired reads back as false, and the factor stays the text "0.9987".
  // For the other row the three NULLs read back as no titrant at all, not as one with empty
  // fields.
  EXPECT_EQ(with_lot->result.titrant, (history::TitrantUse{"Lot 12", "0.9987", false}));
  EXPECT_EQ(without->result.volume_x, "10.1");
  EXPECT_FALSE(without->result.titrant.has_value());
  ASSERT_EQ(record->ReadTitrantLots().lots.size(), 1u);
  const history::MethodRead read = record->ReadMethod("Eu");
  ASSERT_TRUE(read) << read.error;
  EXPECT_FALSE(read.method.has_value());
  // Setting a method on the migrated file shows that the tables the migration added can be
  // written, not just read as empty.
  ASSERT_TRUE(record->SetMethod("Eu", Method("0.08", false, "0.21", false, 2), "anna"));
  EXPECT_TRUE(record->ReadMethod("Eu").method.has_value());
}

}  // namespace
