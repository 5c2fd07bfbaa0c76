// The lab server's sorted and filtered pages, positions and sums, as the
// History window asks for them, against the test's own cluster.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "history/pg_store.h"
#include "history/row_query.h"
#include "tests/lab/lab_fixture.h"

namespace history {
namespace {

using lab_test::Conninfo;
using lab_test::SetUpLab;
using lab_test::Uuid;

std::vector<std::int64_t> Ids(const std::vector<RecordedResult>& rows) {
  std::vector<std::int64_t> ids;
  for (const RecordedResult& row : rows) ids.push_back(row.id);
  return ids;
}

// Four presses of two analysts; times with offsets, so that the text's
// order is not the instants'.
class PgStoreQueryTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { SetUpLab(kDatabase); }
  static constexpr const char* kDatabase = "query";

  void SetUp() override {
    alice_ = Open("alice");
    bob_ = Open("bob");
    ASSERT_TRUE(alice_ && bob_);
    if (a1_ != 0) return;
    a1_ = Press(*alice_, 1, "2027-01-02T10:00:00+02:00", "Eu", 1520, "Lot 7");         // 08:00Z
    a2_ = Press(*alice_, 2, "2027-01-02T07:30:00+00:00", "Sr", 1095, "\u00F6lprobe");  // 07:30Z
    b1_ = Press(*bob_, 3, "2027-01-02T03:00:00-04:00", "Cu", 499, "\u00D6LPROBE 2");   // 07:00Z
    b2_ = Press(*bob_, 4, "2027-01-02T09:15:00+00:00", "Eu", 1520, "");                // 09:15Z
  }

  static std::unique_ptr<PgStore> Open(std::string_view role) {
    PgStore::Opening opening = PgStore::Open(Conninfo(role, kDatabase));
    EXPECT_TRUE(opening.store) << role << ": " << opening.error->message;
    return std::move(opening.store);
  }

  static std::int64_t Press(PgStore& store, int n, std::string time, std::string element,
                            std::int64_t content, std::string label) {
    const Insertion inserted = store.Insert({std::move(time), std::move(element), "0.5", "10", "10",
                                             content, Uuid(n), Origin::kDesktop});
    EXPECT_TRUE(inserted) << inserted.error;
    if (!label.empty()) {
      EXPECT_TRUE(store.SetLabel(inserted.id, label, {}));
    }
    return inserted.id;
  }

  std::vector<std::int64_t> All(const RowQuery& query) {
    return Ids(alice_->QueryRowsFromStart(query, 0, 100));
  }

  std::unique_ptr<PgStore> alice_;
  std::unique_ptr<PgStore> bob_;
  static inline std::int64_t a1_ = 0, a2_ = 0, b1_ = 0, b2_ = 0;
};

// By instant and by content, each way, ties by id; pages by key after and
// before a row, by offset from the end, and each row's position.
TEST_F(PgStoreQueryTest, SortsAndPagesByKey) {
  RowQuery query;
  query.sort = SortColumn::kTime;
  EXPECT_EQ(All(query), (std::vector<std::int64_t>{b1_, a2_, a1_, b2_}));
  query.sort = SortColumn::kAnalyst;
  EXPECT_EQ(All(query), (std::vector<std::int64_t>{a1_, a2_, b1_, b2_}));
  query.sort = SortColumn::kContent;
  const std::vector<std::int64_t> ascending = {b1_, a2_, a1_, b2_};
  EXPECT_EQ(All(query), ascending);
  EXPECT_EQ(Ids(alice_->QueryRowsAfter(query, a2_, 2)), (std::vector<std::int64_t>{a1_, b2_}));
  EXPECT_EQ(Ids(alice_->QueryRowsBefore(query, a1_, 5)), (std::vector<std::int64_t>{b1_, a2_}));
  EXPECT_EQ(Ids(alice_->QueryRowsFromEnd(query, 1, 2)), (std::vector<std::int64_t>{a2_, a1_}));
  for (std::size_t i = 0; i < ascending.size(); ++i) {
    EXPECT_EQ(alice_->PositionOf(query, ascending[i]), static_cast<std::int64_t>(i));
  }
  query.descending = true;
  EXPECT_EQ(All(query), (std::vector<std::int64_t>{b2_, a1_, a2_, b1_}));
  EXPECT_EQ(Ids(alice_->QueryRowsAfter(query, a1_, 5)), (std::vector<std::int64_t>{a2_, b1_}));
  EXPECT_EQ(alice_->PositionOf(query, b1_), 3);
}

// The element or the label holds the text, case ignored beyond ASCII;
// LIKE's wildcards are plain characters; one analyst; a range of instants.
TEST_F(PgStoreQueryTest, FiltersByTextAnalystAndDates) {
  RowQuery query;
  query.filter = "\u00D6L";
  EXPECT_EQ(All(query), (std::vector<std::int64_t>{a2_, b1_}));
  query.filter = "eU";
  EXPECT_EQ(All(query), (std::vector<std::int64_t>{a1_, b2_}));
  EXPECT_EQ(alice_->QueryCount(query), 2);
  query.filter = "%";
  EXPECT_EQ(alice_->QueryCount(query), 0);
  query.filter.clear();
  query.analyst = "Bob Analyst";
  EXPECT_EQ(All(query), (std::vector<std::int64_t>{b1_, b2_}));
  EXPECT_EQ(alice_->PositionOf(query, a1_), std::nullopt);
  EXPECT_EQ(alice_->CountAndPositionOf(query, b2_).count, 2);
  EXPECT_EQ(alice_->CountAndPositionOf(query, b2_).position, 1);
  EXPECT_EQ(alice_->CountAndPositionOf(query, a1_).position, std::nullopt);
  query.analyst.clear();
  constexpr std::int64_t kJanuary2 = 1798848000;  // 2027-01-02T00:00:00Z
  query.from = kJanuary2 + 7 * 3600 + 15 * 60;
  query.until = kJanuary2 + 8 * 3600;
  EXPECT_EQ(All(query), (std::vector<std::int64_t>{a2_}));
}

// Exact sums of the matching rows, whether they are one element's and one
// label's, and every one streamed in the query's order.
TEST_F(PgStoreQueryTest, SumsAndStreamsTheMatchingRows) {
  RowQuery query;
  query.filter = "eu";
  const QuerySums sums = bob_->SumsOf(query);
  ASSERT_TRUE(sums) << sums.error;
  EXPECT_EQ(sums.count, 2);
  EXPECT_EQ(sums.sum, 3040);
  EXPECT_EQ(sums.squares, 2 * 1520 * 1520);
  EXPECT_EQ(sums.smallest, 1520);
  EXPECT_EQ(sums.largest, 1520);
  EXPECT_TRUE(sums.one_element);
  EXPECT_EQ(sums.element, "Eu");
  EXPECT_FALSE(sums.one_label);
  query.filter.clear();
  EXPECT_FALSE(bob_->SumsOf(query).one_element);
  EXPECT_EQ(bob_->SumsOf(query).sum, 1520 + 1095 + 499 + 1520);

  query.sort = SortColumn::kTime;
  query.descending = true;
  std::vector<std::int64_t> seen;
  EXPECT_TRUE(bob_->ForEachMatching(query, [&](const RecordedResult& row) {
    seen.push_back(row.id);
    return true;
  }));
  EXPECT_EQ(seen, (std::vector<std::int64_t>{b2_, a1_, a2_, b1_}));
}

}  // namespace
}  // namespace history
