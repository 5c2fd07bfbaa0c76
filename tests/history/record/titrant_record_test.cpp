// The lots of the EDTA solution: their mean and RSD from the titrations'
// K, the refusals, and the record that keeps them, the current one, their
// audit trail and every result's lot and K, on real SQLite files, also
// reached by migration from files of the earlier versions.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <string>
#include <vector>

#include "history/record.h"
#include "history/record_schema.h"
#include "history/titrant_lot.h"
#include "tests/history/record/record_file_fixture.h"

namespace {

namespace fs = std::filesystem;

// One row of the table below: the K of single titrations as typed, and the mean and RSD they must
// give. An empty mean marks a refusal, and the RSD is then not compared.
struct MeanCase {
  std::vector<std::string> factors;
  std::string mean;  // "" when refused
  // Also empty for a single titration, since one value has no spread, although its mean is given.
  std::string rsd;
};

// Worked by hand: 0.9985, 0.9990, 0.9986 have s^2 = 7e-8 and
// 100 s / 0.9987 = 0.02649...; 0.9 and 1.1 have s = 0.1414...
class MeanOfTitrationsTest : public testing::TestWithParam<MeanCase> {};

// An empty expected mean switches the test to the refusal branch and leaves early, because there
// is then no value to dereference.
TEST_P(MeanOfTitrationsTest, RoundsOnceFromTheExactValue) {
  const MeanCase& c = GetParam();
  const std::optional<history::TitrationMean> mean = history::MeanOfTitrations(c.factors);
  if (c.mean.empty()) {
    EXPECT_FALSE(mean.has_value());
    return;
  }
  // An assertion rather than an expectation: the lines below dereference the optional.
  ASSERT_TRUE(mean.has_value());
  EXPECT_EQ(mean->mean, c.mean);
  EXPECT_EQ(mean->rsd_percent, c.rsd);
}

// The mean keeps as many decimals as the K with most of them: 0.99 and 1.001 average 0.9955, which
// is half-way at three decimals and goes to the even 0.996. Their s is 0.00778, so the RSD is
// 0.78. The refusals cover K just outside 0.8 to 1.2, a decimal comma, a bare point at either end,
// seven decimals, an empty text and no titrations. Twenty titrations are accepted and twenty-one
// are not.
INSTANTIATE_TEST_SUITE_P(
    Cases, MeanOfTitrationsTest,
    testing::Values(MeanCase{{"0.9985", "0.9990", "0.9986"}, "0.9987", "0.03"},
                    MeanCase{{"0.9", "1.1"}, "1.0", "14.14"}, MeanCase{{"0.9987"}, "0.9987", ""},
                    // Half-way means go to the even last digit.
                    MeanCase{{"1.0001", "1.0002"}, "1.0002", "0.01"},
                    MeanCase{{"1.0000", "1.0001"}, "1.0000", "0.01"},
                    // Decimals of the K with most of them.
                    MeanCase{{"0.99", "1.001"}, "0.996", "0.78"},
                    MeanCase{{"0.8", "1.2"}, "1.0", "28.28"}, MeanCase{{"0.7999"}, "", ""},
                    MeanCase{{"1.2001"}, "", ""}, MeanCase{{"1,0"}, "", ""},
                    MeanCase{{".9"}, "", ""}, MeanCase{{"1."}, "", ""},
                    MeanCase{{"0.9999999"}, "", ""}, MeanCase{{""}, "", ""}, MeanCase{{}, "", ""},
                    MeanCase{std::vector<std::string>(21, "1.0"), "", ""},
                    MeanCase{std::vector<std::string>(20, "1.0"), "1.0", "0.00"}));

// A lot that passes every check, which the tests copy and then spoil or vary in single fields. Its
// id of 0 is not the stored one: a test that compares it with a lot read back must first fill in
// the id from the insertion.
history::TitrantLot Lot12() {
  return {0, "Lot 12", "0.9987", "2026-12-01", "anna", "2027-03-01", {}, {}};
}

// An empty string from LotProblem means the lot can be kept; otherwise it is the sentence to show.
// Each spoiled lot starts again from Lot12(), so one fault cannot hide behind another.
TEST(LotProblemTest, RefusesWhatCannotBeKept) {
  EXPECT_EQ(history::LotProblem(Lot12()), "");
  // Both limits belong to the range, and neither a whole number nor a trailing zero is a fault.
  for (const char* factor : {"0.8", "1.2", "1", "0.99870"}) {
    history::TitrantLot lot = Lot12();
    lot.factor = factor;
    EXPECT_EQ(history::LotProblem(lot), "") << factor;
  }
  // Out of range, empty, not a number and a decimal comma all give the same sentence.
  for (const char* factor : {"0.7999", "1.2001", "", "K", "0,9987"}) {
    history::TitrantLot lot = Lot12();
    lot.factor = factor;
    EXPECT_EQ(history::LotProblem(lot), "The correction factor K must be a number from 0.8 to 1.2.")
        << factor;
  }
  history::TitrantLot lot = Lot12();
  // One day before the standardisation date of 2026-12-01.
  lot.expires_on = "2026-11-30";
  EXPECT_NE(history::LotProblem(lot), "");
  lot = Lot12();
  // A well-formed date that is not in the calendar: February 2026 has 28 days.
  lot.standardised_on = "2026-02-30";
  EXPECT_NE(history::LotProblem(lot), "");
  lot = Lot12();
  lot.name.clear();
  EXPECT_NE(history::LotProblem(lot), "");
  // With titrations the K and RSD are theirs.
  lot = Lot12();
  // The next three checks build on one lot. Factors without an RSD are refused; with 0.03 the lot
  // agrees with its titrations, whose mean is 0.9987; a K of 0.9988 then no longer matches that
  // mean.
  lot.titration_factors = {"0.9985", "0.9990", "0.9986"};
  EXPECT_NE(history::LotProblem(lot), "");
  lot.rsd_percent = "0.03";
  EXPECT_EQ(history::LotProblem(lot), "");
  lot.factor = "0.9988";
  EXPECT_NE(history::LotProblem(lot), "");
}

// Expiry counts from the day after expires_on, so 2027-03-01 itself is not yet expired.
TEST(LotExpiryTest, TheLastDayIsStillGood) {
  EXPECT_FALSE(history::IsExpiredOn(Lot12(), "2027-03-01"));
  EXPECT_TRUE(history::IsExpiredOn(Lot12(), "2027-03-02"));
}

// Adds plain SQLite access beside history::Record, so that tests can look at the tables, try
// forbidden statements and build older files without going through the class under test.
class TitrantRecordTest : public record_test::RecordFileTest {
 protected:
  // Runs SQL on the file with a connection of its own.
  int Exec(const std::string& sql, std::string* error = nullptr) {
    sqlite3* db = nullptr;
    sqlite3_open(File().string().c_str(), &db);
    char* message = nullptr;
    const int code = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message);
    // SQLite sets a message only on failure, so after a success the caller's string keeps its
    // earlier text. The copy must come before the free on the next line.
    if (error && message) *error = message;
    sqlite3_free(message);
    sqlite3_close(db);
    return code;
  }
  // Gives the first column of the first row, or -1 when there is none. A statement that fails to
  // prepare also ends as -1, because stepping a null statement does not return SQLITE_ROW.
  std::int64_t Integer(const std::string& sql) {
    sqlite3* db = nullptr;
    sqlite3_open(File().string().c_str(), &db);
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr);
    const std::int64_t value =
        sqlite3_step(statement) == SQLITE_ROW ? sqlite3_column_int64(statement, 0) : -1;
    // The statement goes before the connection: sqlite3_close refuses to close while a statement
    // is still open.
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return value;
  }
  // A file of an earlier version, made by that version's own steps.
  void MakeVersion(std::int64_t version) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(File().string().c_str(), &db), SQLITE_OK);
    // Version n is the result of the first n migrations, so version 3 runs steps 0, 1 and 2.
    for (std::int64_t step = 0; step < version; ++step) {
      ASSERT_EQ(sqlite3_exec(
                    db,
                    std::string(history::schema::Migrations()[static_cast<std::size_t>(step)].sql)
                        .c_str(),
                    nullptr, nullptr, nullptr),
                SQLITE_OK);
    }
    // The application id and version number are written separately from the steps' SQL. The
    // version has to agree with the steps just run, as it describes which schema the file already
    // has.
    const std::string marks =
        "PRAGMA application_id = " + std::to_string(history::schema::kApplicationId) +
        "; PRAGMA user_version = " + std::to_string(version) + ";";
    ASSERT_EQ(sqlite3_exec(db, marks.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
  }
  // A complete result with no titrant lot; callers pass a different uuid for each row and add the
  // lot themselves where they need one.
  history::NewResult Press(std::string uuid) {
    history::NewResult result;
    result.time = "2027-01-02T10:00:00+00:00";
    result.element = "Eu";
    result.sample_mass = "0.5";
    result.volume_edta = "10";
    result.volume_x = "10";
    result.content_hundredths = 1518;
    result.uuid = std::move(uuid);
    return result;
  }
};

TEST_F(TitrantRecordTest, KeepsLotsTheCurrentOneAndTheirTrail) {
  std::unique_ptr<history::Record> record = Open();
  // A new record starts with no lots and no current one, and reading it is a success, not an
  // error.
  history::TitrantLots lots = record->ReadTitrantLots();
  ASSERT_TRUE(lots) << lots.error;
  EXPECT_TRUE(lots.lots.empty());
  EXPECT_FALSE(lots.current.has_value());

  // The K copied from Lot 12, 0.9987, is also the mean of these three factors, so the lot is
  // consistent and can be added.
  history::TitrantLot lot13 = Lot12();
  lot13.name = "Lot 13";
  lot13.titration_factors = {"0.9985", "0.9990", "0.9986"};
  lot13.rsd_percent = "0.03";
  const history::Insertion added12 = record->AddTitrantLot(Lot12(), "anna");
  const history::Insertion added13 = record->AddTitrantLot(lot13, "boris");
  ASSERT_TRUE(added12) << added12.error;
  ASSERT_TRUE(added13) << added13.error;
  // A second lot of the same name, and a K out of range, are refused.
  EXPECT_FALSE(record->AddTitrantLot(Lot12(), "anna"));
  // The record applies the same check as LotProblem and passes its sentence on.
  history::TitrantLot wrong = Lot12();
  wrong.name = "Lot 14";
  wrong.factor = "1.25";
  const history::Insertion refused = record->AddTitrantLot(wrong, "anna");
  EXPECT_EQ(refused.error, "The correction factor K must be a number from 0.8 to 1.2.");

  ASSERT_TRUE(record->SetCurrentTitrantLot(added13.id, "vera"));
  // Unchanged: nothing written.
  ASSERT_TRUE(record->SetCurrentTitrantLot(added13.id, "vera"));
  // No such lot.
  EXPECT_FALSE(record->SetCurrentTitrantLot(added13.id + 100, "vera"));

  // Only the two accepted lots are there, in the order they were added, and each equals what was
  // given once its id is filled in.
  lots = record->ReadTitrantLots();
  ASSERT_EQ(lots.lots.size(), 2u);
  history::TitrantLot expected12 = Lot12();
  expected12.id = added12.id;
  lot13.id = added13.id;
  EXPECT_EQ(lots.lots[0], expected12);
  EXPECT_EQ(lots.lots[1], lot13);
  EXPECT_EQ(lots.current, added13.id);
  // Another connection sees the same.
  record.reset();
  record = Open();
  EXPECT_EQ(record->ReadTitrantLots().current, added13.id);
  // An empty optional clears the choice; the lots themselves stay.
  ASSERT_TRUE(record->SetCurrentTitrantLot(std::nullopt, "vera"));
  EXPECT_FALSE(record->ReadTitrantLots().current.has_value());
  record.reset();

  // Two additions, one choice of Lot 13 and one clearing make four. The refused lots, the repeated
  // choice and the unknown id leave no trace in the trail.
  EXPECT_EQ(Integer("SELECT count(*) FROM titrant_audit"), 4);
  EXPECT_EQ(Integer("SELECT count(*) FROM titrant_audit WHERE action = 'add' AND by = 'boris' "
                    "AND lot_id = " +
                    std::to_string(added13.id)),
            1);
  EXPECT_EQ(Integer("SELECT count(*) FROM titrant_audit WHERE action = 'none current' AND "
                    "lot_id IS NULL AND by = 'vera'"),
            1);
  // A lot is never changed nor removed, even by hand.
  std::string error;
  // These statements run on a plain connection, so the refusal comes from the database file itself
  // and holds for any program that writes to it.
  EXPECT_NE(Exec("UPDATE titrant_lots SET factor = '1.1'", &error), SQLITE_OK);
  EXPECT_EQ(error, "a titrant lot is never changed");
  EXPECT_NE(Exec("DELETE FROM titrant_lots", &error), SQLITE_OK);
}

TEST_F(TitrantRecordTest, EveryRowKeepsItsLotAndK) {
  std::unique_ptr<history::Record> record = Open();
  ASSERT_TRUE(record->AddTitrantLot(Lot12(), "anna"));
  // One result with a lot and one without, each compared whole after reading, so a lot lost or
  // wrongly added would show.
  history::NewResult with_lot = Press("6f0b9a5e-3c1d-4e2f-8a7b-9c0d1e2f3a4b");
  with_lot.titrant = history::TitrantUse{"Lot 12", "0.9987", true};
  history::NewResult without = Press("7f0b9a5e-3c1d-4e2f-8a7b-9c0d1e2f3a4b");
  without.content_hundredths = 1520;
  const history::Insertion first = record->Insert(with_lot);
  const history::Insertion second = record->Insert(without);
  ASSERT_TRUE(first) << first.error;
  ASSERT_TRUE(second) << second.error;
  EXPECT_EQ(record->Row(first.id)->result, with_lot);
  EXPECT_EQ(record->Row(second.id)->result, without);
  // A lot the record does not hold is refused.
  history::NewResult unknown = Press("8f0b9a5e-3c1d-4e2f-8a7b-9c0d1e2f3a4b");
  // The K is a valid one; the name alone, which matches no stored lot, makes the insertion fail.
  unknown.titrant = history::TitrantUse{"Lot 99", "0.9987", false};
  EXPECT_FALSE(record->Insert(unknown));
  record.reset();
  std::string error;
  EXPECT_NE(Exec("UPDATE results SET titrant_factor = '1.0'", &error), SQLITE_OK);
  EXPECT_EQ(error, "a result keeps the lot it was computed with");
  // Gives a known lot but neither K nor expiry. The three columns must be filled together or all
  // left empty.
  EXPECT_NE(Exec("INSERT INTO results (time, element, sample_mass, volume_edta, volume_x, "
                 "content_hundredths, uuid, titrant_lot) VALUES ('t', 'Eu', '1', '1', '1', 1, "
                 "'9f0b9a5e-3c1d-4e2f-8a7b-9c0d1e2f3a4b', 'Lot 12')",
                 &error),
            SQLITE_OK);
  EXPECT_EQ(error, "a result has its lot, its K and the expiry, or none of them");
}

// Files of versions 2 and 3 with a result each reach this version: their
// rows keep every field and have no lot; no lot is current.
class TitrantMigrationTest : public TitrantRecordTest,
                             public testing::WithParamInterface<std::int64_t> {};

// The old file must exist, with its row, before Open() brings it to the current version.
TEST_P(TitrantMigrationTest, EarlierRecordsGainLotsAndKeepTheirRows) {
  const std::int64_t version = GetParam();
  MakeVersion(version);
  // The uuid column is named only from version 3 on, so the statement for version 2 leaves out
  // both the column and its value.
  ASSERT_EQ(Exec("INSERT INTO results (time, element, sample_mass, volume_edta, volume_x, "
                 "content_hundredths" +
                 std::string(version >= 3 ? ", uuid" : "") +
                 ") VALUES ('2026-05-01T14:03:07+02:00', 'Eu', '0.5', '10', '10', 1520" +
                 (version >= 3 ? ", '1f0b9a5e-3c1d-4e2f-8a7b-9c0d1e2f3a4b'" : std::string()) + ")"),
            SQLITE_OK);
  std::unique_ptr<history::Record> record = Open();
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(Integer("PRAGMA user_version"), history::schema::CurrentVersion());
  // The row inserted above is the first in its table and is found under id 1 after the migration.
  const std::optional<history::RecordedResult> row = record->Row(1);
  ASSERT_TRUE(row.has_value());
  EXPECT_EQ(row->result.content_hundredths, 1520);
  EXPECT_EQ(row->result.element, "Eu");
  EXPECT_FALSE(row->result.titrant.has_value());
  const history::TitrantLots lots = record->ReadTitrantLots();
  ASSERT_TRUE(lots) << lots.error;
  EXPECT_TRUE(lots.lots.empty());
  EXPECT_FALSE(lots.current.has_value());
  // The migrated file must also take new lots, not just read as having none.
  ASSERT_TRUE(record->AddTitrantLot(Lot12(), "anna"));
}

// Each number is the version the file is built at before it is opened.
INSTANTIATE_TEST_SUITE_P(Versions, TitrantMigrationTest, testing::Values(2, 3));

}  // namespace
