/*
 * Presses results as two analysts on one shared database, then checks which of them count as a
 * sample's and how corrective actions are kept. The helpers open a store and make a labelled
 * press, whose id the tests use for everything after. The first test expects exactly two comments
 * in the whole record, so it has to run before the second adds its own.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "history/pg_store.h"
#include "tests/lab/lab_fixture.h"

// A control sample's results and the corrective actions after its
// rejections on the lab's server, against the test's own cluster with the
// schema made by titration-lab: one sample's live rows only, comments in
// the writer's own name read by every bench, and what the server refuses.
namespace history {
namespace {

using lab_test::Conninfo;
using lab_test::SetUpLab;
using lab_test::Superuser;

// Returns null after a failed opening, which is only reported here; the tests assert on the
// pointer before they use it.
std::unique_ptr<PgStore> StoreAs(std::string_view role, std::string_view database) {
  PgStore::Opening opening = PgStore::Open(Conninfo(role, database));
  EXPECT_TRUE(opening.store) << role << ": " << opening.error->message;
  return std::move(opening.store);
}

// A press of `element` labelled `label`; its id.
std::int64_t Press(PgStore& store, int n, const std::string& element, const std::string& label) {
  // The number makes both the UUID and the content, 4 giving 1004, so each press in this database
  // needs a number of its own.
  const Insertion kept = store.Insert({"2027-01-02T10:00:00+02:00", element, "0.5", "10", "10",
                                       1000 + n, lab_test::Uuid(n), Origin::kDesktop});
  EXPECT_TRUE(kept) << kept.error;
  EXPECT_TRUE(store.SetLabel(kept.id, label, "")) << "the first label needs no reason";
  return kept.id;
}

// Keeps the order of the rows, so comparing the ids checks their order too.
std::vector<std::int64_t> Ids(const std::vector<RecordedResult>& rows) {
  std::vector<std::int64_t> ids;
  for (const RecordedResult& row : rows) ids.push_back(row.id);
  return ids;
}

class PgStoreQcCommentsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { SetUpLab(kDatabase); }
  static constexpr const char* kDatabase = "qc_comments";
};

TEST_F(PgStoreQcCommentsTest, ASamplesRowsAndItsCorrectiveActionsAreEveryBenchs) {
  const std::unique_ptr<PgStore> alice = StoreAs("alice", kDatabase);
  const std::unique_ptr<PgStore> bob = StoreAs("bob", kDatabase);
  ASSERT_TRUE(alice && bob);
  // Only three of the six presses belong to the sample: number 2 is another element, number 3 has
  // its label in small letters, which counts as another label, and number 5 is deleted.
  const std::int64_t first = Press(*alice, 1, "Cu", "CRM");
  Press(*alice, 2, "Zn", "CRM");
  Press(*bob, 3, "Cu", "crm");
  const std::int64_t second = Press(*bob, 4, "Cu", "CRM");
  const std::int64_t deleted = Press(*alice, 5, "Cu", "CRM");
  const std::int64_t third = Press(*alice, 6, "Cu", "CRM");
  ASSERT_TRUE(alice->MarkDeleted(std::vector<std::int64_t>{deleted}, "spilled"));
  EXPECT_EQ(Ids(bob->LatestLiveRowsOfSample("CRM", "Cu", 10)),
            (std::vector<std::int64_t>{first, second, third}));
  // The limit keeps the latest rows, but they still come oldest first: of the three, the first is
  // dropped.
  EXPECT_EQ(Ids(bob->LatestLiveRowsOfSample("CRM", "Cu", 2)),
            (std::vector<std::int64_t>{second, third}));

  ASSERT_TRUE(alice->AddQcComment(second, "1-3s", "Burette recalibrated", "ignored"));
  ASSERT_TRUE(bob->AddQcComment(third, "2-2s", "New EDTA lot", "ignored"));
  // Asked for in the opposite order to the writing, so that the order checked below cannot come
  // from the request.
  const QcComments read = bob->ReadQcComments(std::vector<std::int64_t>{third, second});
  ASSERT_TRUE(read) << read.error;
  ASSERT_EQ(read.comments.size(), 2u);
  // In the order written, each in its writer's name from the lab's people.
  EXPECT_EQ(read.comments[0].result_id, second);
  EXPECT_EQ(read.comments[0].rules, "1-3s");
  EXPECT_EQ(read.comments[0].comment, "Burette recalibrated");
  EXPECT_EQ(read.comments[0].by, "Alice Analyst");
  EXPECT_FALSE(read.comments[0].time.empty());
  EXPECT_EQ(read.comments[1].by, "Bob Analyst");
  EXPECT_TRUE(alice->ReadQcComments(std::vector<std::int64_t>{first}).comments.empty());
  // The whole record's, as another bench reads them for the audit trail.
  const QcComments all = alice->ReadAllQcComments();
  ASSERT_TRUE(all) << all.error;
  ASSERT_EQ(all.comments.size(), 2u);
  EXPECT_EQ(all.comments[0].result_id, second);
  EXPECT_EQ(all.comments[1].result_id, third);
  EXPECT_EQ(all.comments[1].by, "Bob Analyst");
}

// A comment of spaces, an empty rule and a result that does not exist are each refused. The valid
// comment comes before the owner's UPDATE and DELETE, so that these have a row to act on.
TEST_F(PgStoreQcCommentsTest, TheServerRefusesBlankOrMissingAndKeepsWhatIsWritten) {
  const std::unique_ptr<PgStore> alice = StoreAs("alice", kDatabase);
  ASSERT_TRUE(alice);
  const std::int64_t id = Press(*alice, 20, "Cu", "CRM");
  EXPECT_FALSE(alice->AddQcComment(id, "1-3s", "  ", "alice"));
  EXPECT_FALSE(alice->AddQcComment(id, "", "Recalibrated", "alice"));
  EXPECT_FALSE(alice->AddQcComment(id + 1000, "1-3s", "Recalibrated", "alice"));
  ASSERT_TRUE(alice->AddQcComment(id, "1-3s", "Recalibrated", "alice"));
  pg::Connection owner = Superuser(kDatabase);
  const pg::Result changed = owner.Execute("UPDATE titration.qc_comments SET comment = 'none'");
  ASSERT_FALSE(changed.ok());
  EXPECT_NE(changed.error()->message.find("a corrective action is kept as written"),
            std::string::npos);
  EXPECT_FALSE(owner.Execute("DELETE FROM titration.qc_comments").ok());
  const QcComments read = alice->ReadQcComments(std::vector<std::int64_t>{id});
  // Exactly one comment shows both that the refused ones left nothing and that the DELETE removed
  // nothing.
  ASSERT_EQ(read.comments.size(), 1u);
  EXPECT_EQ(read.comments[0].comment, "Recalibrated");
}

}  // namespace
}  // namespace history
