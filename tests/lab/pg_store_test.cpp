/*
 * Drives PgStore against a live server as two analysts and a reviewer: recording, labelling,
 * deleting, restoring, paging, importing and opening. Each test opens a store for each role it
 * needs, acts through it, and checks the outcome through another role's store or by SQL as
 * superuser. Results are known by their uuids, so a press or an import sent again, even over a
 * connection made anew, must find the row already there. Tests of the fixture share a database and
 * keep to uuids of their own; the paging test, which needs exact totals, has a database to itself.
 */
#include "history/pg_store.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "history/lab_schema.h"
#include "history/timestamp.h"
#include "tests/lab/lab_fixture.h"

// The Store on the lab's server, as two analysts and a reviewer use it,
// against the test's own cluster with the schema made by titration-lab.
namespace history {
namespace {

using lab_test::As;
using lab_test::Conninfo;
using lab_test::SetUpLab;
using lab_test::Superuser;
using lab_test::Uuid;

// Hands the store over to the caller, or a null pointer if it did not open, with the server's
// message in the failure. Tests that go on to use the store assert on it first.
std::unique_ptr<PgStore> StoreAs(std::string_view role, std::string_view database) {
  PgStore::Opening opening = PgStore::Open(Conninfo(role, database));
  EXPECT_TRUE(opening.store) << role << ": " << opening.error->message;
  return std::move(opening.store);
}

// Without a uuid the store makes one.
NewResult Press(int n, std::string element = "Eu", std::string uuid = {}) {
  // Values follow from n, so a test can build the same press twice: Press(12) has seconds 02, mass
  // 0.512 and content 1512. The remainder keeps the seconds to one digit, which makes times repeat
  // after ten presses; order in the record has to be judged by id, not by time.
  return NewResult{"2027-01-02T10:00:0" + std::to_string(n % 10) + "+02:00",
                   std::move(element),
                   "0.5" + std::to_string(n),
                   "10",
                   "10",
                   1500 + n,
                   std::move(uuid),
                   Origin::kDesktop};
}

// Keeps the order of the rows, so comparing ids also checks how a page is sorted.
std::vector<std::int64_t> Ids(const std::vector<RecordedResult>& rows) {
  std::vector<std::int64_t> ids;
  for (const RecordedResult& row : rows) ids.push_back(row.id);
  return ids;
}

// Opens a superuser connection for each call and gives the first value as text. It does not depend
// on the stores under test, whose connections some tests cut.
std::string Scalar(std::string_view database, const std::string& sql,
                   std::initializer_list<pg::Param> params) {
  pg::Connection connection = Superuser(database);
  const pg::Result result = connection.Execute(sql, params);
  EXPECT_TRUE(result.ok()) << sql << ": " << result.error()->message;
  return result.ok() ? std::string(result.Text(0, 0)) : std::string();
}

class PgStoreTest : public ::testing::Test {
 protected:
  // The schema is made once and rows stay from test to test. A new test must therefore take uuids
  // that no other uses, and expect differences, not totals.
  static void SetUpTestSuite() { SetUpLab(kDatabase); }
  static constexpr const char* kDatabase = "store";
};

TEST_F(PgStoreTest, APressIsRecordedOnceByItsUuidAndReadsBackAsPressed) {
  const std::unique_ptr<PgStore> alice = StoreAs("alice", kDatabase);
  ASSERT_TRUE(alice);
  const std::string uuid = Uuid(1);
  const Insertion first = alice->Insert(Press(1, "Eu", uuid));
  ASSERT_TRUE(first) << first.error;
  // The second sending succeeds and gives the first one's id, so a caller can retry without
  // knowing whether the first arrived.
  const Insertion again = alice->Insert(Press(1, "Eu", uuid));
  ASSERT_TRUE(again) << again.error;
  EXPECT_EQ(again.id, first.id);
  EXPECT_EQ(Scalar(kDatabase, "SELECT count(*) FROM titration.results WHERE uuid = $1", {uuid}),
            "1");

  const std::unique_ptr<PgStore> bob = StoreAs("bob", kDatabase);
  // The uuid is alice's already. Bob gets an error and not her row's id, since finding a press
  // again is for the person who sent it.
  const Insertion taken = bob->Insert(Press(2, "Eu", uuid));
  EXPECT_FALSE(taken);
  EXPECT_EQ(Scalar(kDatabase, "SELECT count(*) FROM titration.results WHERE uuid = $1", {uuid}),
            "1");

  // The id -1 matches no row and is left out of the answer without an error. Bob reads the row
  // though alice recorded it.
  const std::vector<RecordedResult> rows = bob->RowsOf(std::vector<std::int64_t>{first.id, -1});
  ASSERT_EQ(rows.size(), 1u);
  const NewResult pressed = Press(1);
  EXPECT_EQ(rows[0].result.element, pressed.element);
  EXPECT_EQ(rows[0].result.sample_mass, pressed.sample_mass);
  EXPECT_EQ(rows[0].result.content_hundredths, pressed.content_hundredths);
  EXPECT_EQ(rows[0].label, "");
  EXPECT_EQ(rows[0].deleted_at, std::nullopt);
  // The same moment, told on this machine's clock.
  EXPECT_TRUE(IsTimestamp(rows[0].result.time)) << rows[0].result.time;
  // The texts may differ in their offset, so the server compares the two as moments.
  // 10:00:01+02:00 and 08:00:01+00:00 are equal this way.
  EXPECT_EQ(Scalar(kDatabase, "SELECT $1::timestamptz = $2::timestamptz",
                   {rows[0].result.time, pressed.time}),
            "t");

  // Fresh uuids each time through the Store's own Insert.
  const Insertion one = alice->Insert(Press(3));
  // Both presses hold the same values and carry no uuid, so the store must give each its own.
  // Equal values alone never make one press a repeat of another.
  const Insertion two = alice->Insert(Press(3));
  ASSERT_TRUE(one && two);
  EXPECT_NE(one.id, two.id);
}

TEST_F(PgStoreTest, AConnectionCutIsMadeAgainAndThePressSentAgainIsRecordedOnce) {
  const std::unique_ptr<PgStore> alice = StoreAs("alice", kDatabase);
  ASSERT_TRUE(alice);
  // Ends every server process alice has in this database, from a superuser's connection. Over no
  // rows bool_and gives null and not true, so the check also proves there was a connection to cut.
  const auto cut = [&] {
    EXPECT_EQ(Scalar(kDatabase,
                     "SELECT bool_and(pg_terminate_backend(pid)) FROM pg_stat_activity"
                     " WHERE usename = 'alice' AND datname = $1",
                     {kDatabase}),
              "t");
  };
  const std::string uuid = Uuid(20);
  const Insertion sent = alice->Insert(Press(20, "Eu", uuid));
  ASSERT_TRUE(sent) << sent.error;
  cut();
  // As when the answer to the first sending was lost with the connection.
  const Insertion resent = alice->Insert(Press(20, "Eu", uuid));
  ASSERT_TRUE(resent) << resent.error;
  // The row was committed before the cut, so the resend has to reconnect and then find it by uuid.
  EXPECT_EQ(resent.id, sent.id);
  EXPECT_EQ(Scalar(kDatabase, "SELECT count(*) FROM titration.results WHERE uuid = $1", {uuid}),
            "1");
  cut();
  // After the second cut the first call is a read, which must reconnect just as a write does.
  EXPECT_EQ(alice->RowsOf(std::vector<std::int64_t>{sent.id}).size(), 1u);
}

// Through the Store interface, as the window changes the record: the
// reasons given land in the server's audit trail with session_user.
TEST_F(PgStoreTest, ChangesGiveTheReasonsTheServerAsksFor) {
  const std::unique_ptr<PgStore> alice_store = StoreAs("alice", kDatabase);
  const std::unique_ptr<PgStore> bob_store = StoreAs("bob", kDatabase);
  const std::unique_ptr<PgStore> rita_store = StoreAs("rita", kDatabase);
  ASSERT_TRUE(alice_store && bob_store && rita_store);
  // The calls go through the base pointers. The SQLSTATE of the latest refusal is read from the
  // PgStore objects that own the connections.
  history::Store* alice = alice_store.get();
  history::Store* bob = bob_store.get();
  history::Store* rita = rita_store.get();
  const Insertion pressed = alice->Insert(Press(30, "Eu", Uuid(30)));
  ASSERT_TRUE(pressed);
  const std::int64_t id = pressed.id;
  const std::vector<std::int64_t> ids{id};

  EXPECT_TRUE(alice->SetLabel(id, "A", ""));  // the first label needs no reason
  // Replacing a label is a correction and needs a reason, where setting the first did not. TR001
  // marks a missing reason, for a label here and for a deletion below.
  const Outcome unexplained = alice->SetLabel(id, "B", "");
  EXPECT_FALSE(unexplained);
  EXPECT_EQ(alice_store->last_sqlstate(), "TR001") << unexplained.error;
  EXPECT_NE(unexplained.error.find("needs a reason"), std::string::npos) << unexplained.error;
  EXPECT_TRUE(alice->SetLabel(id, "B", "typo"));
  // Bob gives a reason but did not record the result. 42501 is PostgreSQL's code for insufficient
  // privilege, which sets this apart from a missing reason.
  EXPECT_FALSE(bob->SetLabel(id, "C", "mine"));
  EXPECT_EQ(bob_store->last_sqlstate(), "42501");
  EXPECT_FALSE(alice->MarkDeleted(ids, ""));
  EXPECT_EQ(alice_store->last_sqlstate(), "TR001");
  EXPECT_FALSE(bob->MarkDeleted(ids, "not mine"));
  // Other tests leave live rows in this database, so the deletion is checked as one fewer than
  // before.
  const std::int64_t live = alice->Count(Visibility::kLive);
  // A reviewer may delete a result that somebody else recorded, and the analyst who recorded it
  // may restore it, again with a reason.
  EXPECT_TRUE(rita->MarkDeleted(ids, "sample spilt"));
  EXPECT_EQ(alice->Count(Visibility::kLive), live - 1);
  EXPECT_TRUE(alice->RowsOf(ids).front().deleted_at);
  EXPECT_TRUE(alice->Restore(ids, "it was not"));
  // The label outlives deletion and restoring, and is still the last one accepted.
  EXPECT_EQ(alice->RowsOf(ids).front().label, "B");
  EXPECT_FALSE(alice->RowsOf(ids).front().deleted_at);

  // Of the eight changes tried above, four were refused and leave no entry. The four accepted ones
  // appear in the order they were made: two labels, the deletion and the restoring.
  const std::vector<AuditEntry> trail = bob->AuditOf(id);
  ASSERT_EQ(trail.size(), 4u);
  const struct {
    const char* person;
    const char* reason;
  } expected[] = {
      {"alice", ""}, {"alice", "typo"}, {"rita", "sample spilt"}, {"alice", "it was not"}};
  for (std::size_t i = 0; i < trail.size(); ++i) {
    EXPECT_EQ(trail[i].person, expected[i].person) << i;
    EXPECT_EQ(trail[i].reason, expected[i].reason) << i;
  }
  EXPECT_EQ(trail[0].action, "label");
  // A result not labelled yet has an empty old label, while a deletion has no new label at all;
  // the two must stay distinct.
  EXPECT_EQ(trail[0].old_label, "");
  EXPECT_EQ(trail[0].new_label, "A");
  EXPECT_EQ(trail[1].old_label, "A");
  EXPECT_EQ(trail[1].new_label, "B");
  EXPECT_EQ(trail[2].action, "delete");
  EXPECT_EQ(trail[2].new_label, std::nullopt);
  EXPECT_EQ(trail[3].action, "restore");
  for (const AuditEntry& entry : trail) {
    EXPECT_EQ(entry.result_id, id);
    EXPECT_TRUE(IsTimestamp(entry.time)) << entry.time;
  }
  // The trail of several results, and of the whole record, in the order
  // written; the press itself is no change of a result.
  const Insertion other = bob->Insert(Press(31, "Eu", Uuid(31)));
  ASSERT_TRUE(other);
  ASSERT_TRUE(bob->SetLabel(other.id, "O", ""));
  // The ids are given with the newer result first, yet its entry comes last: entries follow the
  // order of writing, so both[3] is the restoring and both[4] bob's label.
  const std::vector<AuditEntry> both =
      alice->AuditOfResults(std::vector<std::int64_t>{other.id, id});
  ASSERT_EQ(both.size(), 5u);
  EXPECT_EQ(both[3].reason, "it was not");
  EXPECT_EQ(both[4].result_id, other.id);
  EXPECT_EQ(both[4].person, "bob");
  const std::vector<AuditEntry> whole = rita->AuditOfRecord();
  // Other tests may have added entries to the same record, so only a lower bound holds. The newest
  // entry is bob's label, written just above.
  ASSERT_GE(whole.size(), 5u);
  EXPECT_EQ(whole.back().result_id, other.id);
  EXPECT_TRUE(std::ranges::none_of(whole, [](const AuditEntry& entry) {
    return entry.action != "label" && entry.action != "delete" && entry.action != "restore";
  }));
  EXPECT_TRUE(alice->AuditOfResults(std::vector<std::int64_t>{other.id + 1000}).empty());
}

// Twelve presses with three deleted give every page a known answer. The rows live in a database of
// their own, because the counts expected here are exact.
TEST(PgStorePages, PagesByKeyCountsAndStreamsAsTheRecordHoldsThem) {
  const std::string database = "store_pages";
  SetUpLab(database);
  const std::unique_ptr<PgStore> alice = StoreAs("alice", database);
  ASSERT_TRUE(alice);
  std::vector<std::int64_t> all;
  for (int n = 0; n < 12; ++n) {
    // Every third press is Ca: numbers 0, 3, 6 and 9.
    const Insertion pressed = alice->Insert(Press(n, n % 3 == 0 ? "Ca" : "Eu", Uuid(100 + n)));
    ASSERT_TRUE(pressed);
    all.push_back(pressed.id);
  }
  // Deleting 2, 3 and 9 leaves 0, 1, 4, 5, 6, 7, 8, 10 and 11 live. Two of the Ca presses go with
  // them, so 0 and 6 remain.
  const std::vector<std::int64_t> gone{all[2], all[3], all[9]};
  ASSERT_TRUE(alice->MarkDeleted(gone, "test"));
  std::vector<std::int64_t> live;
  for (const std::int64_t id : all) {
    if (std::ranges::find(gone, id) == gone.end()) live.push_back(id);
  }
  // Gives n ids starting at place from. It checks no bounds, so from + n must not pass the end of
  // the list.
  const auto slice = [](const std::vector<std::int64_t>& ids, std::size_t from, std::size_t n) {
    return std::vector<std::int64_t>(ids.begin() + static_cast<std::ptrdiff_t>(from),
                                     ids.begin() + static_cast<std::ptrdiff_t>(from + n));
  };
  const Visibility kLive = Visibility::kLive;
  const Visibility kAll = Visibility::kWithDeleted;
  struct Case {
    const char* call;
    std::vector<RecordedResult> rows;
    std::vector<std::int64_t> expected;
  };
  // Pages come in ascending id order whichever end they are counted from, and the id given to
  // RowsAfter or RowsBefore is itself left out. RowsBefore(all[10], 3, live) gives 6, 7 and 8, as
  // does RowsFromEnd(2, 3, live), which skips 10 and 11. RowsOf answers in id order too, not in
  // the order asked, and drops unknown ids.
  const Case cases[] = {
      {"RowsAfter(0, 5, live)", alice->RowsAfter(0, 5, kLive), slice(live, 0, 5)},
      {"RowsAfter(all[1], 100, all)", alice->RowsAfter(all[1], 100, kAll), slice(all, 2, 10)},
      {"RowsBefore(all[10], 3, live)", alice->RowsBefore(all[10], 3, kLive), slice(live, 4, 3)},
      {"RowsBefore(all[2], 9, all)", alice->RowsBefore(all[2], 9, kAll), slice(all, 0, 2)},
      {"RowsFromStart(2, 3, live)", alice->RowsFromStart(2, 3, kLive), slice(live, 2, 3)},
      {"RowsFromEnd(0, 4, all)", alice->RowsFromEnd(0, 4, kAll), slice(all, 8, 4)},
      {"RowsFromEnd(2, 3, live)", alice->RowsFromEnd(2, 3, kLive), slice(live, 4, 3)},
      {"RowsOf(all[11], all[2], none)",
       alice->RowsOf(std::vector<std::int64_t>{all[11], all[2], all[11] + 1000}),
       {all[2], all[11]}},
      {"LatestLiveRowsOf(Ca, 2)", alice->LatestLiveRowsOf("Ca", 2), {all[0], all[6]}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Ids(c.rows), c.expected) << c.call;
  }
  EXPECT_EQ(alice->Count(kLive), 9);
  EXPECT_EQ(alice->Count(kAll), 12);
  // The row named is counted too: up to all[4] there are five rows, of which 0, 1 and 4 are live.
  EXPECT_EQ(alice->CountUpTo(all[4], kLive), 3);
  EXPECT_EQ(alice->CountUpTo(all[4], kAll), 5);

  std::vector<std::int64_t> streamed;
  EXPECT_TRUE(alice->ForEachRow(kLive, [&](const RecordedResult& row) {
    streamed.push_back(row.id);
    return true;
  }));
  EXPECT_EQ(streamed, live);
  streamed.clear();
  // The callback returns false at the fourth row, which ends the stream there. Stopping early is
  // no failure, so ForEachRow still returns true.
  EXPECT_TRUE(alice->ForEachRow(kAll, [&](const RecordedResult& row) {
    streamed.push_back(row.id);
    return streamed.size() < 4;
  }));
  EXPECT_EQ(streamed, slice(all, 0, 4));

  // Clear up to a row, as a reviewer may for everyone's results.
  const std::unique_ptr<PgStore> rita = StoreAs("rita", database);
  // Without a reason nothing is deleted. The call after it gives one and clears up to and
  // including all[5], so the live rows left start at all[6].
  EXPECT_FALSE(rita->MarkDeletedUpTo(all[5], rita->AuditHead(), ""));
  EXPECT_TRUE(rita->MarkDeletedUpTo(all[5], rita->AuditHead(), "end of the series"));
  EXPECT_EQ(Ids(alice->RowsAfter(0, 100, kLive)),
            (std::vector<std::int64_t>{all[6], all[7], all[8], all[10], all[11]}));
}

TEST_F(PgStoreTest, ChangeVersionMovesWithAnyonesChangeAndOnlyThen) {
  const std::unique_ptr<PgStore> alice = StoreAs("alice", kDatabase);
  const std::unique_ptr<PgStore> bob = StoreAs("bob", kDatabase);
  ASSERT_TRUE(alice && bob);
  // Versions are only compared with each other, since nothing promises how far one change moves
  // them. Two reads with no change between must agree.
  const std::int64_t before = alice->ChangeVersion();
  EXPECT_EQ(alice->ChangeVersion(), before);
  const Insertion pressed = bob->Insert(Press(40, "Eu", Uuid(40)));
  ASSERT_TRUE(pressed);
  const std::int64_t after_press = alice->ChangeVersion();
  // The change is bob's and the version is read by alice: it belongs to the record and not to a
  // connection.
  EXPECT_GT(after_press, before);
  EXPECT_TRUE(bob->SetLabel(pressed.id, "L", ""));
  EXPECT_GT(alice->ChangeVersion(), after_press);
  const std::int64_t settled = alice->ChangeVersion();
  // Setting the label the result already has succeeds, even with a reason, but must not move the
  // version, or other readers would reload for nothing.
  EXPECT_TRUE(bob->SetLabel(pressed.id, "L", "unchanged")) << "an unchanged label writes nothing";
  EXPECT_EQ(alice->ChangeVersion(), settled);
}

// The web edition's results taken into the lab's record: each once, with
// its label and its origin, however often and by whomever the file is
// imported, across a cut connection too; a role that may not record
// results imports nothing.
TEST_F(PgStoreTest, AnImportAddsEachResultOnceWhoeverImportsItAgain) {
  const std::unique_ptr<PgStore> alice = StoreAs("alice", kDatabase);
  const std::unique_ptr<PgStore> bob = StoreAs("bob", kDatabase);
  const std::unique_ptr<PgStore> rita = StoreAs("rita", kDatabase);
  ASSERT_TRUE(alice && bob && rita);
  // Builds an imported result from a press with a fixed uuid. No other test here uses the element
  // Sr, so a query by element finds only these rows.
  const auto web = [](int n, std::string label) {
    NewResult result = Press(n, "Sr", Uuid(n));
    result.origin = Origin::kWeb;
    return ImportedResult{std::move(result), std::move(label)};
  };
  std::vector<ImportedResult> file = {web(501, "W-1"), web(502, ""), web(503, "W-3")};
  // The reviewer goes first, while all three results are still new, so added being 0 shows the
  // refusal and not that they were there before.
  const ImportOutcome refused = rita->ImportResults(file);
  EXPECT_FALSE(refused);
  EXPECT_EQ(refused.added, 0u);

  const ImportOutcome first = alice->ImportResults(file);
  ASSERT_TRUE(first) << first.error;
  EXPECT_EQ(first.added, 3u);
  EXPECT_EQ(first.present, 0u);
  // The file grows by one result before bob imports it: one is added and the three that alice
  // brought count as present.
  file.push_back(web(504, "W-4"));
  const ImportOutcome by_bob = bob->ImportResults(file);
  ASSERT_TRUE(by_bob) << by_bob.error;
  EXPECT_EQ(by_bob.added, 1u);
  EXPECT_EQ(by_bob.present, 3u);
  EXPECT_EQ(Scalar(kDatabase,
                   "SELECT pg_terminate_backend(pid) FROM pg_stat_activity"
                   " WHERE usename = 'alice' AND datname = $1",
                   {kDatabase}),
            "t");
  // Alice's connection has just been ended, so this import has to reconnect first. All four are
  // there by then, bob's among them.
  const ImportOutcome again = alice->ImportResults(file);
  ASSERT_TRUE(again) << again.error;
  EXPECT_EQ(again.added, 0u);
  EXPECT_EQ(again.present, 4u);

  // The first three stay in alice's name though bob imported them later. The second has an empty
  // label; a null one would make the whole concatenation null, and string_agg would leave that
  // result out.
  EXPECT_EQ(
      Scalar(kDatabase,
             "SELECT string_agg(recorded_by || ':' || origin || ':' || label, ',' ORDER BY id)"
             " FROM titration.results WHERE element = 'Sr'",
             {}),
      "alice:web:W-1,alice:web:,alice:web:W-3,bob:web:W-4");
  // The latest rows come back in ascending order, which is also the order of the file, so the two
  // lists can be compared place by place.
  const std::vector<RecordedResult> rows = bob->LatestLiveRowsOf("Sr", 10);
  ASSERT_EQ(rows.size(), 4u);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(rows[i].result.uuid, file[i].result.uuid);
    EXPECT_EQ(rows[i].result.origin, Origin::kWeb);
    EXPECT_EQ(rows[i].label, file[i].label);
    EXPECT_EQ(rows[i].result.content_hundredths, file[i].result.content_hundredths);
  }
  // A press of the desktop reads back as one.
  const Insertion pressed = alice->Insert(Press(505, "Sr", Uuid(505)));
  ASSERT_TRUE(pressed);
  EXPECT_EQ(alice->RowsOf(std::vector<std::int64_t>{pressed.id}).at(0).result.origin,
            Origin::kDesktop);
}

// Three ways for Open to fail, each giving no store but an error whose SQLSTATE tells the cause.
TEST(PgStoreOpen, ADatabaseWithoutTheSchemaOrAServerOutOfReachIsNotOpened) {
  std::string why;
  ASSERT_TRUE(lab_test::SharedCluster().CreateDatabase("store_empty", &why)) << why;
  // Opened as superuser, so missing rights cannot be the cause. 42P01 is PostgreSQL's code for a
  // table that does not exist.
  const PgStore::Opening empty =
      PgStore::Open(Conninfo(lab_test::TestCluster::kSuperuser, "store_empty"));
  EXPECT_FALSE(empty.store);
  ASSERT_TRUE(empty.error);
  EXPECT_EQ(empty.error->sqlstate, "42P01");

  // Makes the full schema and then removes the record of its last migration. The tables are all
  // still there, so Open has to go by schema_migrations to see that the schema is behind.
  const PgStore::Opening older = [&] {
    SetUpLab("store_older");
    pg::Connection connection = Superuser("store_older");
    EXPECT_TRUE(connection
                    .Execute("DELETE FROM titration.schema_migrations WHERE version = $1",
                             {lab_schema::Migrations().back().version})
                    .ok());
    return PgStore::Open(Conninfo("alice", "store_older"));
  }();
  EXPECT_FALSE(older.store);
  ASSERT_TRUE(older.error);
  EXPECT_EQ(older.error->sqlstate, "TR003");

  // To libpq a host given as an absolute path is a folder of Unix sockets, and the port is part of
  // the socket's name. With no server on port 1 the connection itself fails.
  const PgStore::Opening nowhere =
      PgStore::Open("host=" + lab_test::SharedCluster().folder().string() + " port=1");
  EXPECT_FALSE(nowhere.store);
  ASSERT_TRUE(nowhere.error);
  EXPECT_EQ(nowhere.error->sqlstate, pg::kUnableToConnect);
}

}  // namespace
}  // namespace history
