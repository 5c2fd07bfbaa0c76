// The control samples in the record, on real files: samples and their
// versions of limits kept and read back in the order made, every addition in
// the audit trail, refusals in words with nothing written, nothing ever
// changed or removed, and a file of version 5 reaching this version.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <string>
#include <vector>

#include "history/method_text.h"
#include "history/record.h"
#include "history/record_schema.h"
#include "history/uuid.h"
#include "tests/history/record/record_file_fixture.h"

namespace {

namespace fs = std::filesystem;

// Moments at which versions of limits start, as text with an offset. kMarch is given at +01:00, so
// it is 07:00 UTC; kJanuary is 08:00 UTC two months earlier.
constexpr std::string_view kJanuary = "2027-01-01T08:00:00+00:00";
constexpr std::string_view kMarch = "2027-03-01T08:00:00+01:00";

// Press fills the file with results, Assigned and Baseline make versions of limits to hand to the
// record, and Exec goes past the record with plain SQL, so that a refusal it meets comes from the
// file's own schema and not from the C++ checks.
class ControlSampleRecordTest : public record_test::RecordFileTest {
 protected:
  // SQLite's words for a statement run by hand, "" when it was done.
  std::string Exec(const std::string& sql) {
    sqlite3* db = nullptr;
    sqlite3_open(File().string().c_str(), &db);
    // SQLite keeps this setting per connection, not in the file. Without it a row naming a missing
    // control sample could be inserted from here, and the test expecting "FOREIGN KEY constraint
    // failed" would not hold.
    sqlite3_exec(db, "PRAGMA foreign_keys = ON", nullptr, nullptr, nullptr);
    char* message = nullptr;
    const int code = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message);
    // The words are copied into a string before sqlite3_free, since sqlite3_exec allocates the
    // message and leaves it to the caller to release. After a success message is null, which
    // sqlite3_free accepts.
    std::string words = code == SQLITE_OK ? "" : (message ? message : "failed");
    sqlite3_free(message);
    sqlite3_close(db);
    return words;
  }
  // `count` results of one label and element, contents from `first`
  // hundredths up by one; their ids in the order pressed.
  static std::vector<std::int64_t> Press(history::Record& record, std::string_view label,
                                         std::string_view element, std::int64_t first,
                                         std::size_t count) {
    std::vector<history::ImportedResult> results;
    for (std::size_t i = 0; i < count; ++i) {
      results.push_back(
          {{"2027-02-01T09:00:00+00:00", std::string(element), "0.5", "10", "10",
            first + static_cast<std::int64_t>(i), history::NewUuid(), history::Origin::kDesktop},
           std::string(label)});
    }
    // The whole batch goes in with one call. The check is an EXPECT because gtest's ASSERT macros
    // return without a value and so cannot stand in a function that returns ids.
    const history::ImportOutcome imported = record.ImportResults(results);
    EXPECT_TRUE(imported) << imported.error;
    // The ids are worked out, not returned by the import: they are the last `count` numbers up to
    // the number of rows. That holds while the file's ids run from 1 without gaps, and deleted
    // rows must be counted too, as they keep their ids. With 20 rows there and 2 more pressed,
    // last is 22 and the ids are 21 and 22.
    const std::int64_t last = record.Count(history::Visibility::kWithDeleted);
    std::vector<std::int64_t> ids;
    for (std::int64_t id = last - static_cast<std::int64_t>(count) + 1; id <= last; ++id) {
      ids.push_back(id);
    }
    return ids;
  }
  // Limits typed in as a value and its s, with no baseline behind them. The id stays 0 because the
  // record gives one only when the version is added. A text that AssignedLimits refuses fails the
  // test here with its problem, and an empty version is returned in place of reading a missing
  // one.
  static history::ControlLimits Assigned(std::string_view starts, std::string_view value,
                                         std::string_view s) {
    const history::LimitVersionOutcome made = history::AssignedLimits(starts, value, s, '.');
    EXPECT_TRUE(made.version) << made.problem;
    return {0, made.version.value_or(history::LimitVersion{}), {}};
  }
  // The limits BaselineLimits freezes from these results' contents.
  static history::ControlLimits Baseline(history::Record& record, std::string_view starts,
                                         const std::vector<std::int64_t>& ids) {
    std::vector<history::Hundredths> contents;
    // The contents are read back from the record by id, so the mean and s come from what is
    // stored. The ids travel with the limits because the record compares the two when the version
    // is added.
    for (const history::RecordedResult& row : record.RowsOf(ids)) {
      contents.push_back(history::HundredthsOf(row.result.content_hundredths));
    }
    const history::LimitVersionOutcome made = history::BaselineLimits(starts, contents);
    EXPECT_TRUE(made.version) << made.problem;
    return {0, made.version.value_or(history::LimitVersion{}), ids};
  }
};

// Two control samples are added and one is given two more versions; the file is then closed,
// reopened and compared with the structs built here. The trail is checked last, with SQL.
TEST_F(ControlSampleRecordTest, KeepsSamplesAndTheirVersionsInTheOrderMade) {
  std::unique_ptr<history::Record> record = Open();
  const std::vector<std::int64_t> baseline = Press(*record, "CRM-12", "Eu", 1500, 20);
  Press(*record, "CRM-12", "Sr", 900, 2);

  history::ControlSample crm{0, "CRM-12", "Eu", {Assigned(kJanuary, "15.200", "0.045")}};
  // The same label for another element is another control sample.
  history::ControlSample crm_sr{0, "CRM-12", "Sr", {Assigned(kJanuary, "9.01", "0.3")}};
  const history::Insertion first =
      record->AddControlSample(crm.label, crm.element, crm.versions[0], "anna");
  ASSERT_TRUE(first) << first.error;
  const history::Insertion second =
      record->AddControlSample(crm_sr.label, crm_sr.element, crm_sr.versions[0], "boris");
  ASSERT_TRUE(second) << second.error;
  crm.id = first.id;
  crm_sr.id = second.id;

  // Frozen from the baseline in March; then a correction starting at the
  // same moment, which is made later and so kept after it.
  crm.versions.push_back(Baseline(*record, kMarch, baseline));
  // The contents are 1500 to 1519 hundredths, with a mean of 1509.5, which is 15095 thousandths.
  // For s, the squared deviations sum to 665; divided by 19 that is 35, whose root is 5.916
  // hundredths or 59 thousandths. Dividing by 20 would give 58, so the figure also pins the n - 1
  // divisor.
  EXPECT_EQ(crm.versions[1].limits.mean, 15'095);
  EXPECT_EQ(crm.versions[1].limits.standard_deviation, 59);
  crm.versions.push_back(Assigned(kMarch, "15.1", "0.06"));
  // Starts at 1 because version 0 went in together with the sample itself.
  for (std::size_t i = 1; i < 3; ++i) {
    const history::Insertion added = record->AddControlLimits(crm.id, crm.versions[i], "vera");
    ASSERT_TRUE(added) << added.error;
  }
  // Closing the record before opening it again makes the comparison below one with the file's
  // contents, not with anything the first object still held.
  record.reset();

  record = Open();
  const history::ControlSamples read = record->ReadControlSamples();
  ASSERT_TRUE(read) << read.error;
  ASSERT_EQ(read.samples.size(), 2u);
  // Ids aside, each sample and version is read back exactly as made.
  std::vector<history::ControlSample> without_ids = read.samples;
  // The versions built above have id 0, so the ids are cleared in a copy before comparing. Each
  // must be above 0 first, or a version read back without its id would pass unnoticed. The
  // samples' own ids are not cleared: they were copied from the insertions and must match.
  for (history::ControlSample& sample : without_ids) {
    for (history::ControlLimits& version : sample.versions) {
      EXPECT_GT(version.id, 0);
      version.id = 0;
    }
  }
  EXPECT_EQ(without_ids[0], crm);
  EXPECT_EQ(without_ids[1], crm_sr);
  EXPECT_EQ(read.samples[0].versions[1].limits.basis, history::LimitBasis::kBaseline);
  EXPECT_EQ(read.samples[0].versions[1].baseline, baseline);
  record.reset();

  // The inner query sorts by id so that group_concat joins the entries in the order written.
  // Adding a sample together with its first version makes one entry, "add sample", and not a
  // second one for the limits.
  EXPECT_EQ(Query("SELECT group_concat(action || ' ' || sample_id || ' ' || by, '; ') FROM "
                  "(SELECT * FROM control_audit ORDER BY id)"),
            "add sample 1 anna; add sample 2 boris; add limits 1 vera; add limits 1 vera");
  // The join keeps only entries whose version exists and belongs to the sample the entry names.
  // All four must survive it: two first versions and two added later.
  EXPECT_EQ(Query("SELECT count(*) FROM control_audit a JOIN control_limits l ON "
                  "l.id = a.limits_id AND l.sample_id = a.sample_id WHERE a.time GLOB '20*'"),
            "4");
}

// Each case takes limits the record would accept and spoils one thing, then expects the exact
// words for it. The counts at the end show that the refusals left neither rows nor trail entries.
TEST_F(ControlSampleRecordTest, RefusesInWordsAndWritesNothing) {
  std::unique_ptr<history::Record> record = Open();
  // Ids 1 to 21 belong to CRM-12 and id 22 to CRM-13. The 21st is deleted below, which leaves a
  // result of the right label and element that is no longer live, and twenty live ones, just
  // enough for a baseline.
  const std::vector<std::int64_t> baseline = Press(*record, "CRM-12", "Eu", 1500, 21);
  const std::vector<std::int64_t> other = Press(*record, "CRM-13", "Eu", 1500, 1);
  const history::Insertion kept =
      record->AddControlSample("CRM-12", "Eu", Assigned(kJanuary, "15.2", "0.045"), "anna");
  ASSERT_TRUE(kept) << kept.error;
  ASSERT_TRUE(record->MarkDeleted(std::span(baseline).subspan(20, 1), "test"));

  const std::vector<std::int64_t> twenty(baseline.begin(), baseline.begin() + 20);
  history::ControlLimits too_few = Baseline(*record, kMarch, twenty);
  too_few.baseline.pop_back();
  // The count is lowered along with the list so that the two agree and the case is about the
  // minimum of 20, not about a count that does not fit its list.
  too_few.limits.baseline_count = 19;
  history::ControlLimits deleted = Baseline(*record, kMarch, twenty);
  deleted.baseline.back() = baseline[20];
  history::ControlLimits foreign = Baseline(*record, kMarch, twenty);
  // This result's content is 1500 where the replaced one had 1519, so the mean no longer fits
  // either. The words expected below name the result, so that check has to come before the one on
  // the mean and s.
  foreign.baseline.back() = other[0];
  history::ControlLimits moved = Baseline(*record, kMarch, twenty);
  // One thousandth off, 15096 for 15095, is enough to be refused.
  moved.limits.mean += 1;
  history::ControlLimits repeated = Baseline(*record, kMarch, twenty);
  repeated.baseline[19] = repeated.baseline[18];
  history::ControlLimits undated = Assigned(kJanuary, "15.2", "0.045");
  // The text has the right shape, but February has no 30th. It is written into the struct after
  // AssignedLimits has run, so the record's own check has to catch it.
  undated.limits.starts = "2027-02-30T08:00:00+00:00";
  history::ControlLimits no_s = Assigned(kJanuary, "15.2", "0.045");
  no_s.limits.standard_deviation = 0;

  struct Case {
    std::string label;
    std::int64_t sample;  // 0: a new sample of that label
    history::ControlLimits version;
    std::string error;
  };
  const Case cases[] = {
      {"CRM-12", 0, Assigned(kMarch, "15.3", "0.05"), "CRM-12 (Eu) is a control sample already"},
      {"", 0, Assigned(kMarch, "15.3", "0.05"),
       "a control sample has a sample label and an element"},
      {"", 99, Assigned(kMarch, "15.3", "0.05"), "no control sample has the id 99"},
      {"", kept.id, too_few, "a baseline needs 20 results at least"},
      {"", kept.id, deleted,
       "the result " + std::to_string(baseline[20]) + " is no live result of CRM-12 (Eu)"},
      {"", kept.id, foreign,
       "the result " + std::to_string(other[0]) + " is no live result of CRM-12 (Eu)"},
      {"", kept.id, moved, "the mean and s are not those of the baseline's results"},
      {"", kept.id, repeated, "the baseline names each result once, in the order pressed"},
      {"", kept.id, undated, "a version of limits starts at a date and time"},
      {"", kept.id, no_s, "the mean must be from 0 to 99.999 and s from 0.001 to 99.999"},
  };
  // The label counts only when sample is 0; otherwise the id picks the control sample, which is
  // why those cases leave the label empty.
  for (const Case& c : cases) {
    const history::Insertion refused =
        c.sample == 0 ? record->AddControlSample(c.label, "Eu", c.version, "anna")
                      : record->AddControlLimits(c.sample, c.version, "anna");
    EXPECT_FALSE(refused) << c.error;
    EXPECT_EQ(refused.error, c.error);
  }
  // The untouched baseline itself is taken.
  ASSERT_TRUE(record->AddControlLimits(kept.id, Baseline(*record, kMarch, twenty), "anna"));
  record.reset();
  // One sample, its January version and the one baseline version just accepted, with that
  // baseline's 20 results. The trail has two entries, so a refused attempt is not logged.
  EXPECT_EQ(Query("SELECT count(*) FROM control_samples"), "1");
  EXPECT_EQ(Query("SELECT count(*) FROM control_limits"), "2");
  EXPECT_EQ(Query("SELECT count(*) FROM control_baselines"), "20");
  EXPECT_EQ(Query("SELECT count(*) FROM control_audit"), "2");
}

// What was kept is judged by for good: no statement by hand changes or
// removes a sample, a version, a baseline or the trail, and the file holds
// no limits outside their bounds.
TEST_F(ControlSampleRecordTest, TheFileRefusesAnyChangeOrRemoval) {
  {
    std::unique_ptr<history::Record> record = Open();
    const std::vector<std::int64_t> baseline = Press(*record, "CRM-12", "Eu", 1500, 20);
    // The first version is made from a baseline so that control_baselines has rows too. SQLite
    // runs triggers row by row, and an UPDATE or DELETE on an empty table would succeed and prove
    // nothing.
    const history::Insertion sample =
        record->AddControlSample("CRM-12", "Eu", Baseline(*record, kJanuary, baseline), "anna");
    ASSERT_TRUE(sample) << sample.error;
  }
  struct Case {
    std::string sql;
    std::string error;
  };
  // The last three are insertions: a mean of 100000, one above the bound; sample 7, where only
  // sample 1 exists; and a label and element already taken as a pair.
  const Case cases[] = {
      {"UPDATE control_samples SET label = 'CRM-13'", "a control sample is never changed"},
      {"DELETE FROM control_samples", "a control sample is never removed"},
      {"UPDATE control_limits SET mean_thousandths = 15000",
       "a version of limits is never changed"},
      {"DELETE FROM control_limits", "a version of limits is never removed"},
      {"UPDATE control_baselines SET result_id = 1 WHERE result_id = 2",
       "a baseline is never changed"},
      {"DELETE FROM control_baselines", "a baseline is never changed"},
      {"UPDATE control_audit SET by = 'eve'", "the audit trail is never changed"},
      {"DELETE FROM control_audit", "the audit trail is never changed"},
      {"INSERT INTO control_limits (sample_id, starts, mean_thousandths, sd_thousandths, basis) "
       "VALUES (1, '2027-03-01T08:00:00+00:00', 100000, 45, 'assigned')",
       "CHECK constraint failed: mean_thousandths BETWEEN 0 AND 99999"},
      {"INSERT INTO control_limits (sample_id, starts, mean_thousandths, sd_thousandths, basis) "
       "VALUES (7, '2027-03-01T08:00:00+00:00', 15000, 45, 'assigned')",
       "FOREIGN KEY constraint failed"},
      {"INSERT INTO control_samples (label, element) VALUES ('CRM-12', 'Eu')",
       "UNIQUE constraint failed: control_samples.label, control_samples.element"},
  };
  for (const Case& c : cases) EXPECT_EQ(Exec(c.sql), c.error) << c.sql;
  EXPECT_EQ(Query("SELECT label || ' ' || count(*) FROM control_samples"), "CRM-12 1");
  // Still the figures worked out from contents 1500 to 1519, not the 15000 tried above.
  EXPECT_EQ(Query("SELECT mean_thousandths || ' ' || sd_thousandths FROM control_limits"),
            "15095 59");
  EXPECT_EQ(Query("SELECT count(*) FROM control_baselines WHERE result_id = 2"), "1");
}

// A file of version 5, made by its own steps, with a labelled result and a
// method: after the migration both are as they were, there is no control
// sample, and one can be added.
TEST_F(ControlSampleRecordTest, AVersion5FileGainsControlSamplesAndKeepsItsRows) {
  {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(File().string().c_str(), &db), SQLITE_OK);
    // Steps 0 to 4 are the ones that lead to version 5. Each text is copied into a std::string
    // because sqlite3_exec needs a terminated one.
    for (std::size_t step = 0; step < 5; ++step) {
      ASSERT_EQ(sqlite3_exec(db, std::string(history::schema::Migrations()[step].sql).c_str(),
                             nullptr, nullptr, nullptr),
                SQLITE_OK);
    }
    const std::string rows =
        "PRAGMA application_id = " + std::to_string(history::schema::kApplicationId) +
        "; PRAGMA user_version = 5;"
        "INSERT INTO results (time, element, sample_mass, volume_edta, volume_x, "
        "content_hundredths, label, uuid) VALUES ('2027-01-02T10:00:00+00:00', 'Eu', '0.5', "
        "'10', '10', 1518, 'CRM-12', '1f0b9a5e-3c1d-4e2f-8a7b-9c0d1e2f3a4b');"
        "INSERT INTO methods (element, parallels) VALUES ('Eu', 3);"
        "INSERT INTO method_limits (element, figure, position, relative, value) "
        "VALUES ('Eu', 'r', 1, 0, '0.08');";
    ASSERT_EQ(sqlite3_exec(db, rows.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
  }
  std::unique_ptr<history::Record> record = Open();
  ASSERT_NE(record, nullptr);
  // Compared with CurrentVersion() and not with a fixed number, so the test still holds when later
  // migrations are added.
  EXPECT_EQ(Query("PRAGMA user_version"), std::to_string(history::schema::CurrentVersion()));
  const std::optional<history::RecordedResult> row = record->Row(1);
  ASSERT_TRUE(row);
  EXPECT_EQ(row->label, "CRM-12");
  EXPECT_EQ(row->result.content_hundredths, 1518);
  const history::MethodRead method = record->ReadMethod("Eu");
  ASSERT_TRUE(method.method) << method.error;
  EXPECT_EQ(history::MethodSummary(*method.method, '.'), "r = 0.08 %; 3 parallels");
  // Having no control samples is a successful read of an empty list, not an error.
  const history::ControlSamples none = record->ReadControlSamples();
  ASSERT_TRUE(none) << none.error;
  EXPECT_TRUE(none.samples.empty());
  ASSERT_TRUE(
      record->AddControlSample("CRM-12", "Eu", Assigned(kJanuary, "15.18", "0.05"), "anna"));
  EXPECT_EQ(record->ReadControlSamples().samples.size(), 1u);
}

}  // namespace
