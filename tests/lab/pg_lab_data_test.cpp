/*
 * Drives one lab database through PgStore and through raw SQL in several roles, then reads back
 * what was kept, through another role's store or as superuser. The database is set up once for the
 * suite, so rows pile up from test to test, and the first test, which compares the complete lists
 * of lots and samples, has to run before the others add theirs. The tests of forbidden changes
 * first make valid rows as a reviewer, note the head of the audit trail, try the changes, and then
 * compare the head and the tables.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "history/content_text.h"
#include "history/control_limit_version.h"
#include "history/method_text.h"
#include "history/pg_store.h"
#include "history/timestamp.h"
#include "history/utc_seconds.h"
#include "tests/lab/lab_fixture.h"

// The lab's lots of the EDTA solution, its methods and its control samples
// on the server: shared by every bench, changed by reviewers and
// administrators alone (the server refuses an analyst, as raw SQL and
// through the store), never changed or removed once kept, each change in
// the audit trail that titration-lab verify checks.
namespace history {
namespace {

using lab_test::As;
using lab_test::Conninfo;
using lab_test::Lab;
using lab_test::SetUpLab;
using lab_test::Superuser;
using lab_test::Uuid;

// The SQLSTATE PostgreSQL gives for a denied permission. The tests compare it so that a statement
// failing for another cause, such as a typing error in its SQL, does not pass as a refusal.
constexpr std::string_view kInsufficientPrivilege = "42501";

// A failed opening is reported here but does not stop the test, since a fatal assertion cannot be
// used in a function that returns a value. The caller gets a null pointer and has to assert on it
// before use.
std::unique_ptr<PgStore> StoreAs(std::string_view role, std::string_view database) {
  PgStore::Opening opening = PgStore::Open(Conninfo(role, database));
  EXPECT_TRUE(opening.store) << role << ": " << opening.error->message;
  return std::move(opening.store);
}

// Gives the first column of a result of exactly one row. An error, no row or several rows all give
// empty text, so a comparison with "0" or "1" fails then instead of passing by accident.
std::string Scalar(std::string_view database, const std::string& sql,
                   std::initializer_list<pg::Param> params = {}) {
  // Reads as superuser, so that what a check sees does not depend on the rights of the role under
  // test.
  pg::Connection connection = Superuser(database);
  const pg::Result result = connection.Execute(sql, params);
  EXPECT_TRUE(result.ok()) << sql << ": " << result.error()->message;
  return result.ok() && result.rows() == 1 ? std::string(result.Text(0, 0)) : std::string();
}

// The rows of the trail after `seq`: what|who|old|new.
std::vector<std::string> TrailAfter(std::string_view database, const std::string& seq) {
  pg::Connection connection = Superuser(database);
  // In SQL, joining text with NULL gives NULL, so without coalesce a missing value would blank the
  // whole row. The dash also tells a missing old value from an empty one: a new lot reads
  // "lot|rita|-|{...", a first current lot "current lot|rita||EDTA-7".
  const pg::Result trail = connection.Execute(
      "SELECT what || '|' || who || '|' || coalesce(old_value, '-') || '|' ||"
      " coalesce(new_value, '-') FROM titration.audit WHERE seq > $1::bigint ORDER BY seq",
      {seq});
  EXPECT_TRUE(trail.ok());
  std::vector<std::string> rows;
  for (int row = 0; row < trail.rows(); ++row) rows.emplace_back(trail.Text(row, 0));
  return rows;
}

// The id is 0 until the server gives one; a test that compares a lot read back has to put in the
// id from its Insertion first.
TitrantLot Lot(std::string name, std::string factor) {
  return {0, std::move(name), std::move(factor), "2027-01-01", "rita", "2027-06-30", {}, ""};
}

// K the mean of its standardisation titrations, with their RSD.
TitrantLot StandardisedLot(std::string name) {
  // The figures agree with each other: the mean of 0.9985 and 0.9989 is 0.9987, their standard
  // deviation (n - 1) is about 0.00028, and that is 0.028 % of the mean, written 0.03.
  TitrantLot lot = Lot(std::move(name), "0.9987");
  lot.titration_factors = {"0.9985", "0.9989"};
  lot.rsd_percent = "0.03";
  return lot;
}

// Both texts have to parse, because the results are dereferenced unchecked. An empty uncertainty
// is accepted, as the analyst's test uses it, and the number of parallels keeps its default.
ElementMethod Method(const char* r, const char* u) {
  ElementMethod method;
  method.repeatability = *ParseMethodLimits(r, '.', false);
  method.uncertainty = *ParseMethodLimits(u, '.', true);
  return method;
}

// A moment as this bench's clock writes it, as the window's "now" does: the
// server keeps moments, and gives them back in the bench's time zone.
std::string OnThisClock(const char* timestamp) {
  // Goes through UTC seconds, so the moment stays and only its writing changes: 09:00 at +02:00 is
  // 07:00 UTC, which a bench one hour ahead of UTC writes as 08:00. Without this, comparing whole
  // versions would fail on a bench in another time zone.
  return FormatTimestamp(LocalTimeAt(static_cast<std::time_t>(*UtcSecondsOf(timestamp))));
}

// Limits with a stated mean and s, so the list of baseline results stays empty. The texts have to
// be valid, since the version is dereferenced unchecked.
ControlLimits Assigned(const char* starts, const char* value, const char* s) {
  return {0, *AssignedLimits(OnThisClock(starts), value, s, '.').version, {}};
}

// SetUpTestSuite runs once before the first test, not before each, so every test finds what the
// earlier ones kept. A new test should use labels, elements and UUIDs that no other test counts or
// compares.
class PgLabData : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { SetUpLab(kDatabase); }
  static constexpr const char* kDatabase = "lab_data";
};

TEST_F(PgLabData, AReviewerKeepsThemAnotherBenchReadsThemAndTheTrailFits) {
  const std::unique_ptr<PgStore> rita = StoreAs("rita", kDatabase);
  const std::unique_ptr<PgStore> bob = StoreAs("bob", kDatabase);
  ASSERT_TRUE(rita && bob);
  // Taken before the first change, so that TrailAfter returns this test's rows alone.
  const std::string head = Scalar(kDatabase, "SELECT seq FROM titration.audit_head");

  // The name passed as the last argument has no effect here: the trail below is expected to name
  // rita, the role of the connection.
  const Insertion lot = rita->AddTitrantLot(StandardisedLot("EDTA-7"), "ignored");
  ASSERT_TRUE(lot) << lot.error;
  ASSERT_TRUE(rita->SetCurrentTitrantLot(lot.id, "ignored"));
  // Unchanged, it writes nothing.
  ASSERT_TRUE(rita->SetCurrentTitrantLot(lot.id, "ignored"));
  const ElementMethod method = Method("10 to 20: 0.05; 20 to 40: 0.08", "1.4");
  ASSERT_TRUE(rita->SetMethod("Eu", method, "ignored"));
  // Setting the same method again adds no trail row either; only the changed number of parallels
  // below makes the second "method" row.
  ASSERT_TRUE(rita->SetMethod("Eu", method, "ignored"));
  ElementMethod changed = method;
  changed.parallels = 3;
  ASSERT_TRUE(rita->SetMethod("Eu", changed, "ignored"));
  const ControlLimits first = Assigned("2027-01-02T09:00:00+02:00", "15.2", "0.05");
  const Insertion sample = rita->AddControlSample("QC-1", "Eu", first, "ignored");
  ASSERT_TRUE(sample) << sample.error;
  const ControlLimits second = Assigned("2027-02-01T09:00:00+02:00", "15.25", "0.04");
  const Insertion version = rita->AddControlLimits(sample.id, second, "ignored");
  ASSERT_TRUE(version) << version.error;
  // A label already in use is refused, and the refusal must not show in the trail counted below.
  EXPECT_FALSE(rita->AddControlSample("QC-1", "Eu", first, "ignored"));

  // Another bench reads what the reviewer kept, as it was kept.
  const TitrantLots lots = bob->ReadTitrantLots();
  ASSERT_TRUE(lots) << lots.error;
  TitrantLot expected = StandardisedLot("EDTA-7");
  expected.id = lot.id;
  // Compares the complete list, which holds only while this is the sole lot in the database.
  EXPECT_EQ(lots.lots, std::vector<TitrantLot>{expected});
  EXPECT_EQ(lots.current, lot.id);
  const MethodRead read = bob->ReadMethod("Eu");
  ASSERT_TRUE(read) << read.error;
  ASSERT_TRUE(read.method);
  EXPECT_EQ(MethodSummary(*read.method, '.'), MethodSummary(changed, '.'));
  // An element with no method kept gives an empty method.
  EXPECT_FALSE(bob->ReadMethod("Cu").method);
  const ControlSamples samples = bob->ReadControlSamples();
  ASSERT_TRUE(samples) << samples.error;
  ControlSample kept{sample.id, "QC-1", "Eu", {first, second}};
  // AddControlSample returns the sample's id but not that of its first version, so this is read
  // from the table. The first version was inserted before the second and has the smallest id.
  // Should the query fail, stoll throws on the empty text and the test fails.
  kept.versions[0].id = std::stoll(Scalar(kDatabase,
                                          "SELECT min(id) FROM titration.control_limits"
                                          " WHERE sample_id = $1::bigint",
                                          {std::to_string(sample.id)}));
  kept.versions[1].id = version.id;
  EXPECT_EQ(samples.samples, std::vector<ControlSample>{kept});

  // Each change once in the trail, in the reviewer's name.
  const std::vector<std::string> trail = TrailAfter(kDatabase, head);
  // One lot, one current lot, two methods, one control sample and two versions of limits make
  // seven. The sample's first limits get a row of their own beside the sample's.
  ASSERT_EQ(trail.size(), 7u);
  EXPECT_EQ(trail[0].rfind("lot|rita|-|{", 0), 0u) << trail[0];
  EXPECT_NE(trail[0].find("\"factor\": \"0.9987\""), std::string::npos) << trail[0];
  EXPECT_EQ(trail[1], "current lot|rita||EDTA-7");
  EXPECT_EQ(trail[2].rfind("method|rita|-|{", 0), 0u) << trail[2];
  EXPECT_EQ(trail[3].rfind("method|rita|{", 0), 0u) << trail[3];
  EXPECT_NE(trail[3].find("\"parallels\": 3"), std::string::npos) << trail[3];
  EXPECT_EQ(trail[4].rfind("control sample|rita|-|{", 0), 0u) << trail[4];
  EXPECT_EQ(trail[5].rfind("control limits|rita|-|{", 0), 0u) << trail[5];
  // Limits are kept as whole thousandths: 15.25 becomes 15250.
  EXPECT_NE(trail[6].find("\"mean_thousandths\": 15250"), std::string::npos) << trail[6];

  // Clearing the current lot is a change too and gets its trail row, with the new value empty. It
  // also leaves the table of the current lot empty, which the raw SQL test below counts on.
  ASSERT_TRUE(rita->SetCurrentTitrantLot(std::nullopt, "ignored"));
  EXPECT_FALSE(bob->ReadTitrantLots().current);
  EXPECT_EQ(TrailAfter(kDatabase, head).back(), "current lot|rita|EDTA-7|");

  // Run last, so that the check covers every kind of change made above, and run as an analyst, who
  // needs no more than reading for it.
  const lab_test::ProgramRun verify = Lab({"verify", Conninfo("bob", kDatabase)});
  EXPECT_EQ(verify.status, 0) << verify.out << verify.err;
}

TEST_F(PgLabData, AnAnalystIsRefusedThroughTheStoreAndNothingIsWritten) {
  const std::unique_ptr<PgStore> rita = StoreAs("rita", kDatabase);
  const std::unique_ptr<PgStore> alice = StoreAs("alice", kDatabase);
  ASSERT_TRUE(rita && alice);
  // The reviewer's lot and sample give the analyst real ids to aim at, so that her calls cannot
  // fail merely for naming a row that does not exist.
  const Insertion lot = rita->AddTitrantLot(Lot("EDTA-A", "1.0012"), "");
  ASSERT_TRUE(lot) << lot.error;
  const Insertion sample =
      rita->AddControlSample("QC-A", "Cu", Assigned("2027-01-02T09:00:00+02:00", "5.0", "0.1"), "");
  ASSERT_TRUE(sample) << sample.error;
  // Read after the reviewer's own changes, which move the head as well.
  const std::string head = Scalar(kDatabase, "SELECT seq FROM titration.audit_head");

  EXPECT_FALSE(alice->AddTitrantLot(Lot("EDTA-B", "0.9990"), ""));
  EXPECT_EQ(alice->last_sqlstate(), kInsufficientPrivilege);
  EXPECT_FALSE(alice->SetCurrentTitrantLot(lot.id, ""));
  // No lot is current at this point, yet clearing it is still refused and not passed over as no
  // change.
  EXPECT_FALSE(alice->SetCurrentTitrantLot(std::nullopt, ""));
  EXPECT_FALSE(alice->SetMethod("Cu", Method("0.08", ""), ""));
  EXPECT_EQ(alice->last_sqlstate(), kInsufficientPrivilege);
  EXPECT_FALSE(alice->AddControlSample("QC-B", "Cu",
                                       Assigned("2027-01-02T09:00:00+02:00", "5.0", "0.1"), ""));
  EXPECT_FALSE(
      alice->AddControlLimits(sample.id, Assigned("2027-03-01T09:00:00+02:00", "5.1", "0.1"), ""));

  EXPECT_EQ(Scalar(kDatabase, "SELECT seq FROM titration.audit_head"), head);
  EXPECT_EQ(Scalar(kDatabase, "SELECT count(*) FROM titration.titrant_lots WHERE name = 'EDTA-B'"),
            "0");
  EXPECT_EQ(Scalar(kDatabase, "SELECT count(*) FROM titration.methods WHERE element = 'Cu'"), "0");
  // The one version is the reviewer's, added together with the sample.
  EXPECT_EQ(Scalar(kDatabase,
                   "SELECT count(*) FROM titration.control_limits"
                   " WHERE sample_id = $1::bigint",
                   {std::to_string(sample.id)}),
            "1");
}

TEST_F(PgLabData, EveryForbiddenChangeAsRawSqlFailsAndChangesNothing) {
  const std::unique_ptr<PgStore> rita = StoreAs("rita", kDatabase);
  ASSERT_TRUE(rita);
  const Insertion lot = rita->AddTitrantLot(Lot("EDTA-R", "0.9950"), "");
  ASSERT_TRUE(lot) << lot.error;
  // The lot, the method and the sample have to exist before the cases run: an UPDATE or DELETE
  // that matches no row could succeed without having tested anything.
  ASSERT_TRUE(rita->SetMethod("Zn", Method("0.08", "2"), ""));
  const Insertion sample =
      rita->AddControlSample("QC-R", "Zn", Assigned("2027-01-02T09:00:00+02:00", "7.5", "0.2"), "");
  ASSERT_TRUE(sample) << sample.error;
  const std::string lot_id = std::to_string(lot.id);
  const std::string sample_id = std::to_string(sample.id);
  const std::string head = Scalar(kDatabase, "SELECT seq FROM titration.audit_head");

  struct Case {
    const char* role;
    const char* what;
    std::string sql;
    std::vector<pg::Param> params;
  };
  // Differs from the 0.08 kept for Zn, so a change that slipped through would show in the check of
  // the table below.
  const std::string method = R"([{"relative": false, "value": "0.01"}])";
  // The analyst may not add or change anything here. The reviewer may add lots and samples but not
  // alter or remove them, and may not remove a method. The owner's cases show that owning the
  // tables does not open a way round this.
  const Case cases[] = {
      {"alice",
       "adds a lot",
       "INSERT INTO titration.titrant_lots (name, nominal_concentration, factor, standardised_on,"
       " standardised_by, expires_on) VALUES ('X', '0.05', '1.1', '2027-01-01', 'a', '2027-02-01')",
       {}},
      {"alice",
       "makes a lot current",
       "INSERT INTO titration.titrant_current (lot_id) VALUES ($1::bigint)",
       {lot_id}},
      {"alice", "makes no lot current", "DELETE FROM titration.titrant_current", {}},
      {"rita",
       "changes a lot's K",
       "UPDATE titration.titrant_lots SET factor = '1.1' WHERE id = $1::bigint",
       {lot_id}},
      {"postgres",
       "changes a lot's K, as the owner",
       "UPDATE titration.titrant_lots SET factor = '1.1' WHERE id = $1::bigint",
       {lot_id}},
      {"postgres",
       "removes a lot, as the owner",
       "DELETE FROM titration.titrant_lots WHERE id = $1::bigint",
       {lot_id}},
      {"alice",
       "sets a method",
       "INSERT INTO titration.methods (element, parallels, repeatability) VALUES ('Ni', 2, $1)",
       {method}},
      {"alice",
       "changes a method",
       "UPDATE titration.methods SET repeatability = $1::jsonb WHERE element = 'Zn'",
       {method}},
      {"rita", "removes a method", "DELETE FROM titration.methods WHERE element = 'Zn'", {}},
      {"postgres",
       "removes a method, as the owner",
       "DELETE FROM titration.methods WHERE element = 'Zn'",
       {}},
      {"alice",
       "adds a control sample",
       "INSERT INTO titration.control_samples (label, element) VALUES ('QC-X', 'Zn')",
       {}},
      {"alice",
       "adds limits",
       "INSERT INTO titration.control_limits (sample_id, starts, mean_thousandths, sd_thousandths,"
       " basis) VALUES ($1::bigint, now(), 7000, 100, 'assigned')",
       {sample_id}},
      {"rita",
       "changes limits",
       "UPDATE titration.control_limits SET mean_thousandths = 1 WHERE sample_id = $1::bigint",
       {sample_id}},
      {"postgres",
       "changes limits, as the owner",
       "UPDATE titration.control_limits SET mean_thousandths = 1 WHERE sample_id = $1::bigint",
       {sample_id}},
      {"rita",
       "relabels a control sample",
       "UPDATE titration.control_samples SET label = 'QC-Y' WHERE id = $1::bigint",
       {sample_id}},
      {"postgres",
       "removes a control sample's limits, as the owner",
       "DELETE FROM titration.control_limits WHERE sample_id = $1::bigint",
       {sample_id}},
  };
  for (const Case& c : cases) {
    // Each case gets a connection of its own in its role, so a failed statement leaves nothing
    // behind for the next one.
    pg::Connection connection = As(c.role, kDatabase);
    const pg::Result result = connection.Execute(c.sql, c.params);
    ASSERT_FALSE(result.ok()) << c.role << " " << c.what;
    EXPECT_EQ(result.error()->sqlstate, kInsufficientPrivilege)
        << c.role << " " << c.what << ": " << result.error()->message;
  }

  EXPECT_EQ(Scalar(kDatabase, "SELECT seq FROM titration.audit_head"), head);
  EXPECT_EQ(Scalar(kDatabase, "SELECT factor FROM titration.titrant_lots WHERE id = $1::bigint",
                   {lot_id}),
            "0.9950");
  // Holds because this test makes no lot current and the first test clears the one it set.
  EXPECT_EQ(Scalar(kDatabase, "SELECT count(*) FROM titration.titrant_current"), "0");
  // The text is jsonb's own writing, which puts shorter keys first: "value" stands before
  // "relative" whatever the order they were sent in.
  EXPECT_EQ(Scalar(kDatabase,
                   "SELECT repeatability::text FROM titration.methods"
                   " WHERE element = 'Zn'"),
            R"([{"value": "0.08", "relative": false}])");
  EXPECT_EQ(Scalar(kDatabase, "SELECT count(*) FROM titration.methods WHERE element = 'Ni'"), "0");
  // Joins all versions of the sample, so it catches added and removed limits as well as changed
  // ones: the analyst's refused insert would have made it "QC-R 7500,QC-R 7000".
  EXPECT_EQ(Scalar(kDatabase,
                   "SELECT string_agg(label || ' ' || mean_thousandths, ',')"
                   " FROM titration.control_samples s JOIN titration.control_limits l"
                   " ON l.sample_id = s.id WHERE s.id = $1::bigint",
                   {sample_id}),
            "QC-R 7500");
}

TEST_F(PgLabData, APressWithALotKeepsItsLotAndKOnTheServerForGood) {
  const std::unique_ptr<PgStore> alice = StoreAs("alice", kDatabase);
  const std::unique_ptr<PgStore> bob = StoreAs("bob", kDatabase);
  ASSERT_TRUE(alice && bob);
  NewResult press{"2027-01-02T10:00:00+02:00",
                  "Eu",
                  "0.5",
                  "10",
                  "10",
                  1518,
                  Uuid(700),
                  Origin::kDesktop,
                  TitrantUse{"EDTA-7", "0.9987", true}};
  const Insertion pressed = alice->Insert(press);
  ASSERT_TRUE(pressed) << pressed.error;
  // The same press without a lot, under its own UUID, shows that a titrant is optional and reads
  // back as absent, not as empty text.
  NewResult plain = press;
  plain.uuid = Uuid(701);
  plain.titrant.reset();
  const Insertion without = alice->Insert(plain);
  ASSERT_TRUE(without) << without.error;

  const std::vector<RecordedResult> rows = bob->RowsOf(std::vector{pressed.id, without.id});
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].result.titrant, press.titrant);
  EXPECT_FALSE(rows[1].result.titrant);

  pg::Connection owner = Superuser(kDatabase);
  // The owner is refused too, so a correction of K cannot reach results already pressed.
  const pg::Result changed =
      owner.Execute("UPDATE titration.results SET titrant_factor = '1.0' WHERE id = $1::bigint",
                    {std::to_string(pressed.id)});
  ASSERT_FALSE(changed.ok());
  EXPECT_EQ(changed.error()->sqlstate, kInsufficientPrivilege);
  pg::Connection as_alice = As("alice", kDatabase);
  // Lot and K go together: this row names a lot but leaves titrant_factor out, and the server has
  // to refuse it.
  const pg::Result half = as_alice.Execute(
      "INSERT INTO titration.results (uuid, pressed_at, element, sample_mass, volume_edta,"
      " volume_x, content_hundredths, titrant_lot) VALUES ($1, now(), 'Eu', '1', '1', '1', 1, 'X')",
      {Uuid(702)});
  EXPECT_FALSE(half.ok()) << "a lot without its K";
  EXPECT_EQ(bob->RowsOf(std::vector{pressed.id})[0].result.titrant, press.titrant);
}

// A baseline is frozen from live results of its own sample, with the mean
// and s they give; the server refuses a stranger among them, the store a
// mean they do not give.
TEST_F(PgLabData, ABaselineNamesLiveResultsOfItsSampleWithTheirMeanAndS) {
  const std::unique_ptr<PgStore> alice = StoreAs("alice", kDatabase);
  const std::unique_ptr<PgStore> rita = StoreAs("rita", kDatabase);
  ASSERT_TRUE(alice && rita);
  std::vector<std::int64_t> ids;
  std::vector<Hundredths> contents;
  for (int n = 0; n < 21; ++n) {
    // As 7 and 20 share no factor, n from 0 to 19 gives each content from 1510 to 1529 once, in
    // mixed order: n = 3 gives 21 % 20 = 1, so 1511. Their mean is 1519.5 hundredths, or 15.195.
    // The 21st, n = 20, gives 1510 again, the same as n = 0.
    const std::int64_t content = 1510 + (n * 7) % 20;
    NewResult press{"2027-01-03T10:00:00+02:00",
                    "Mg",
                    "0.5",
                    "10",
                    "10",
                    content,
                    Uuid(800 + n),
                    Origin::kDesktop};
    const Insertion pressed = alice->Insert(press);
    ASSERT_TRUE(pressed) << pressed.error;
    ASSERT_TRUE(alice->SetLabel(pressed.id, n == 20 ? "other" : "QC-M", ""));
    ids.push_back(pressed.id);
    // Only the sample's own 20 results go into the baseline's mean and s.
    if (n < 20) contents.push_back(HundredthsOf(content));
  }
  const std::vector<std::int64_t> own(ids.begin(), ids.begin() + 20);
  const LimitVersionOutcome frozen =
      BaselineLimits(OnThisClock("2027-01-04T08:00:00+02:00"), contents);
  ASSERT_TRUE(frozen.version) << frozen.problem;
  const ControlLimits baseline{0, *frozen.version, own};
  const Insertion sample = rita->AddControlSample("QC-M", "Mg", baseline, "");
  ASSERT_TRUE(sample) << sample.error;
  const ControlSamples read = alice->ReadControlSamples();
  ASSERT_TRUE(read) << read.error;
  // Found by id, since earlier tests may have left samples of their own in this database.
  const auto found = std::find_if(read.samples.begin(), read.samples.end(),
                                  [&](const ControlSample& s) { return s.id == sample.id; });
  ASSERT_NE(found, read.samples.end());
  ASSERT_EQ(found->versions.size(), 1u);
  EXPECT_EQ(found->versions[0].baseline, own);
  EXPECT_EQ(found->versions[0].limits, *frozen.version);

  // The 21st result is labelled "other": not this sample's.
  std::vector<std::int64_t> stranger(ids.begin() + 1, ids.end());
  // Still 20 results, and with the same mean and s: the first, 1510, is left out and the 21st,
  // also 1510, comes in. Only its label is wrong, so that alone can cause the refusal.
  ControlLimits with_stranger{0, *frozen.version, stranger};
  with_stranger.limits.starts = OnThisClock("2027-02-04T08:00:00+02:00");
  const Insertion refused = rita->AddControlLimits(sample.id, with_stranger, "");
  EXPECT_FALSE(refused);
  EXPECT_NE(refused.error.find("no live result of QC-M"), std::string::npos) << refused.error;
  ControlLimits moved = baseline;
  moved.limits.starts = OnThisClock("2027-02-04T08:00:00+02:00");
  // Here the results are the right ones and only the mean is off, by the smallest step, so the
  // store has to work out the figures again and compare them exactly.
  moved.limits.mean += 1;
  const Insertion wrong = rita->AddControlLimits(sample.id, moved, "");
  EXPECT_FALSE(wrong);
  EXPECT_EQ(wrong.error, "the mean and s are not those of the baseline's results");
  EXPECT_EQ(Scalar(kDatabase,
                   "SELECT count(*) FROM titration.control_limits"
                   " WHERE sample_id = $1::bigint",
                   {std::to_string(sample.id)}),
            "1");
}

}  // namespace
}  // namespace history
