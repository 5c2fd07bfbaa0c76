/*
 * Moves a local SQLite record into the lab's record with UploadRecord and compares the two sides.
 * Each test gets a fresh local record in a temporary folder, while the server's database is shared
 * by the suite. The upload is checked through another analyst's store and by SQL on the results
 * and audit tables, where moments are compared and not their texts. A second test tries to get the
 * same effect by direct SQL and expects the server to refuse.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "history/pg_store.h"
#include "history/record.h"
#include "history/record_upload.h"
#include "history/utc_seconds.h"
#include "tests/lab/lab_fixture.h"

// "Upload this PC's results": a real record file moved into the lab's
// record on the test's cluster, each result once by its uuid with its
// original times, label, deletion and trail, the upload in the trail in
// the uploader's name.
namespace history {
namespace {

using lab_test::As;
using lab_test::Conninfo;
using lab_test::Lab;
using lab_test::SetUpLab;
using lab_test::Superuser;
using lab_test::Uuid;

constexpr const char* kDatabase = "lab_upload";

std::unique_ptr<PgStore> StoreAs(std::string_view role) {
  PgStore::Opening opening = PgStore::Open(Conninfo(role, kDatabase));
  EXPECT_TRUE(opening.store) << role << ": " << opening.error->message;
  return std::move(opening.store);
}

// Gives the first column of all rows as text, in the order the query returns them. A failed
// statement is reported and gives an empty list; the loop's own check on ok() keeps it from
// reading rows then.
std::vector<std::string> Column(const std::string& sql, std::initializer_list<pg::Param> params) {
  pg::Connection connection = Superuser(kDatabase);
  const pg::Result result = connection.Execute(sql, params);
  EXPECT_TRUE(result.ok()) << sql << ": " << result.error()->message;
  std::vector<std::string> values;
  for (int row = 0; result.ok() && row < result.rows(); ++row) {
    values.emplace_back(result.Text(row, 0));
  }
  return values;
}

class PgUpload : public ::testing::Test {
 protected:
  // The first test expects the record to hold just its own three results. The second leaves none
  // behind, so the two may run in either order.
  static void SetUpTestSuite() { SetUpLab(kDatabase); }

  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "upload_XXXXXX").string();
    // mkdtemp writes the name it chose over the X's in place, so pattern holds the real folder
    // afterwards and must be a string that can be changed.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    folder_ = pattern;
    Record::Opening opening = Record::Open(folder_ / "record.sqlite3");
    ASSERT_TRUE(opening.record);
    local_ = std::move(opening.record);
  }
  void TearDown() override {
    // The record is closed before its folder is deleted, so that no open database file is removed
    // from under it.
    local_.reset();
    std::filesystem::remove_all(folder_);
  }

  std::filesystem::path folder_;
  std::unique_ptr<Record> local_;
};

TEST_F(PgUpload, EachResultArrivesOnceWithItsTimesLabelDeletionAndTrail) {
  // Pressed in another time zone than the server's, a month before.
  const std::vector<NewResult> presses = {
      {"2026-12-01T10:00:01+01:00", "Eu", "0.5", "10", "10", 1518, Uuid(901), Origin::kDesktop},
      {"2026-12-01T10:00:02+01:00", "Eu", "0.5", "10", "10.1", 1533, Uuid(902), Origin::kWeb},
      {"2026-12-01T10:00:03+01:00", "Cu", "0.4", "9", "10", 1210, Uuid(903), Origin::kDesktop,
       TitrantUse{"EDTA-local", "1.0012", false}}};
  // The third press names this lot in its TitrantUse. It is entered in the local record only;
  // nothing in the test enters it on the server.
  ASSERT_TRUE(local_->AddTitrantLot(
      {0, "EDTA-local", "1.0012", "2026-11-30", "alice", "2027-05-31", {}, ""}, "alice"));
  std::vector<std::int64_t> ids;
  for (const NewResult& press : presses) {
    const Insertion kept = local_->Insert(press);
    ASSERT_TRUE(kept) << kept.error;
    ids.push_back(kept.id);
  }
  // One result gets two labels, so that its trail has more than one entry to carry over, the first
  // without a reason and the second with one.
  ASSERT_TRUE(local_->SetLabel(ids[0], "S-1", ""));
  ASSERT_TRUE(local_->SetLabel(ids[0], "S-2", "typed the wrong sample"));
  ASSERT_TRUE(local_->MarkDeleted(std::vector{ids[1]}, "spilled"));
  // Taken after the labels and the deletion, as the state the server has to match: ids[0] labelled
  // S-2, ids[1] deleted, ids[2] untouched.
  const std::vector<RecordedResult> before = local_->RowsOf(ids);
  // The deletion time is dereferenced further down, so the test stops here if there is none.
  ASSERT_TRUE(before[1].deleted_at);

  const std::unique_ptr<PgStore> alice = StoreAs("alice");
  ASSERT_TRUE(alice);
  const ImportOutcome first = UploadRecord(*local_, *alice);
  ASSERT_TRUE(first) << first.error;
  EXPECT_EQ(first.added, 3u);
  EXPECT_EQ(first.present, 0u);
  // Again, and by another analyst: nothing more.
  const ImportOutcome again = UploadRecord(*local_, *alice);
  ASSERT_TRUE(again) << again.error;
  EXPECT_EQ(again.added, 0u);
  EXPECT_EQ(again.present, 3u);
  const std::unique_ptr<PgStore> bob = StoreAs("bob");
  ASSERT_TRUE(bob);
  // Bob's upload finds all three by uuid, and the check on recorded_by below shows that they stay
  // alice's.
  EXPECT_EQ(UploadRecord(*local_, *bob).added, 0u);

  // Each uuid once, in the uploader's name, at its original press and
  // deletion times.
  for (std::size_t i = 0; i < presses.size(); ++i) {
    // A null time makes the comparison null, which coalesce turns into live. The first result
    // should read "alice true live S-2", and the deleted one "alice true true " with an empty
    // label. A deletion lost on the way would also read live and fail for the second.
    EXPECT_EQ(Column("SELECT recorded_by || ' ' || (pressed_at = $2::timestamptz) || ' ' ||"
                     " coalesce((deleted_at = $3::timestamptz)::text, 'live') || ' ' || label"
                     " FROM titration.results WHERE uuid = $1::uuid",
                     {presses[i].uuid, presses[i].time,
                      before[i].deleted_at ? pg::Param(*before[i].deleted_at) : pg::Param()}),
              std::vector<std::string>{std::string("alice true ") + (i == 1 ? "true " : "live ") +
                                       before[i].label})
        << i;
  }
  // An empty list of ids asks for no rows; it does not mean all of them.
  const std::vector<RecordedResult> server = bob->RowsOf(std::vector<std::int64_t>{});
  EXPECT_TRUE(server.empty());
  std::vector<RecordedResult> arrived;
  // Deleted rows are asked for too, since one of the three arrived deleted. They come in the order
  // of the local record, so each can be compared with before at the same place.
  bob->ForEachRow(Visibility::kWithDeleted, [&](const RecordedResult& row) {
    arrived.push_back(row);
    return true;
  });
  ASSERT_EQ(arrived.size(), 3u);
  // The server gives its moments back on this bench's clock.
  const auto moment = [](const std::optional<std::string>& time) {
    // A missing time stays missing, so a live result equals only another without a deletion time.
    return time ? UtcSecondsOf(*time) : std::nullopt;
  };
  for (std::size_t i = 0; i < arrived.size(); ++i) {
    // Worked on as a copy: once the moments agree, the local text of the time is put in, so that
    // the comparison of the whole result is not upset by a different offset.
    NewResult result = arrived[i].result;
    EXPECT_EQ(moment(result.time), moment(before[i].result.time)) << i;
    result.time = before[i].result.time;
    EXPECT_EQ(result, before[i].result) << i;
    EXPECT_EQ(arrived[i].label, before[i].label) << i;
    EXPECT_EQ(moment(arrived[i].deleted_at), moment(before[i].deleted_at)) << i;
    EXPECT_EQ(arrived[i].analyst, "Alice Analyst") << i;
  }

  // The trail: the insert and then the upload, by alice, carrying the local
  // trail with its own times, persons and reasons.
  EXPECT_EQ(Column("SELECT string_agg(a.what || ' ' || a.who, ', ' ORDER BY a.seq)"
                   " FROM titration.audit a JOIN titration.results r ON r.id = a.result_id"
                   " WHERE r.uuid = $1::uuid",
                   {presses[0].uuid}),
            std::vector<std::string>{"insert alice, upload alice"});
  const std::vector<AuditEntry> local_trail = local_->AuditOf(ids[0]);
  ASSERT_EQ(local_trail.size(), 2u);
  // Unpacks the local trail from the upload entry, one row for each change. The first label
  // replaced an empty one, so its old value shows as nothing between the bars; a dash would mean
  // that no old value was kept. The times must be the local texts unaltered.
  EXPECT_EQ(
      Column("SELECT e ->> 'action' || '|' || coalesce(e ->> 'old', '-') || '|' ||"
             " (e ->> 'new') || '|' || (e ->> 'reason') || '|' || (e ->> 'time')"
             " FROM titration.audit a JOIN titration.results r ON r.id = a.result_id,"
             " jsonb_array_elements(a.new_value::jsonb -> 'trail') AS e"
             " WHERE a.what = 'upload' AND r.uuid = $1::uuid",
             {presses[0].uuid}),
      (std::vector<std::string>{"label||S-1||" + local_trail[0].time,
                                "label|S-1|S-2|typed the wrong sample|" + local_trail[1].time}));
  // The WHERE clause does the comparing: a row comes back only if the upload entry holds the same
  // moment of deletion as the local record.
  EXPECT_EQ(Column("SELECT a.new_value::jsonb ->> 'deleted_at' FROM titration.audit a"
                   " JOIN titration.results r ON r.id = a.result_id"
                   " WHERE a.what = 'upload' AND r.uuid = $1::uuid"
                   " AND (a.new_value::jsonb ->> 'deleted_at')::timestamptz = $2::timestamptz",
                   {presses[1].uuid, *before[1].deleted_at})
                .size(),
            1u);
  // Three uploads of three results were run, but only the first wrote entries: three, not nine.
  EXPECT_EQ(Column("SELECT count(*) FROM titration.audit WHERE what = 'upload'", {}),
            std::vector<std::string>{"3"});

  const lab_test::ProgramRun verify = Lab({"verify", Conninfo("rita", kDatabase)});
  EXPECT_EQ(verify.status, 0) << verify.out << verify.err;
}

// The way round upload_result, tried by hand: a row in the uploads table, a
// new result marked deleted, the uploads changed; all refused.
TEST_F(PgUpload, NobodyWritesAnUploadOrADeletedResultByHand) {
  pg::Connection alice = As("alice", kDatabase);
  // The first two cases use uuids of their own, so the count at the end can tell whether either
  // became a result.
  const struct {
    const char* what;
    std::string sql;
  } cases[] = {
      {"an upload row", "INSERT INTO titration.uploads (uuid) VALUES ('" + Uuid(950) + "')"},
      {"a result marked deleted",
       "INSERT INTO titration.results (uuid, pressed_at, element, sample_mass, volume_edta,"
       " volume_x, content_hundredths, deleted_at) VALUES ('" +
           Uuid(951) + "', now(), 'Eu', '1', '1', '1', 1, now())"},
      {"an upload changed", "UPDATE titration.uploads SET deleted_at = now()"},
  };
  for (const auto& c : cases) {
    // Every statement is sent as alice, who may upload through the store. PostgreSQL checks the
    // right to a table before it looks for rows, so the UPDATE is refused even when no upload is
    // there.
    const pg::Result result = alice.Execute(c.sql);
    ASSERT_FALSE(result.ok()) << c.what;
    EXPECT_EQ(result.error()->sqlstate, "42501") << c.what << ": " << result.error()->message;
  }
  pg::Connection rita = As("rita", kDatabase);
  // Calls the server's function directly, so the refusal has to come from the server and not from
  // the store's code.
  const pg::Result reviewer = rita.Execute(
      "SELECT titration.upload_result($1, now(), 'Eu', '1', '1', '1', 1, '', 'desktop', NULL, NULL,"
      " NULL, NULL, '[]')",
      {Uuid(952)});
  EXPECT_FALSE(reviewer.ok()) << "a reviewer records no results";
  // Looks as superuser for all three uuids, to show that the refused statements left no result
  // behind.
  EXPECT_EQ(Column("SELECT count(*) FROM titration.results WHERE uuid IN ($1, $2, $3)",
                   {Uuid(950), Uuid(951), Uuid(952)}),
            std::vector<std::string>{"0"});
}

}  // namespace
}  // namespace history
