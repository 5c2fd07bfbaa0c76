// The record's sorted and filtered pages, positions and sums, on real
// files: what the History window asks of it at any size.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <string>
#include <vector>

#include "history/record.h"
#include "history/record_schema.h"
#include "history/row_query.h"
#include "history/sqlite_handle.h"
#include "history/uuid.h"
#include "tests/history/record/record_fixture.h"

namespace history {
namespace {

using record_test::RecordTest;

std::vector<std::int64_t> Ids(const std::vector<RecordedResult>& rows) {
  std::vector<std::int64_t> ids;
  for (const RecordedResult& row : rows) ids.push_back(row.id);
  return ids;
}

ImportedResult Row(std::string time, std::string element, std::string mass, std::string edta,
                   std::string vx, std::int64_t content, std::string label) {
  return {{std::move(time), std::move(element), std::move(mass), std::move(edta), std::move(vx),
           content, NewUuid(), Origin::kDesktop},
          std::move(label)};
}

// Five rows whose every column orders them differently; times with
// offsets, so that the text's order is not the instants'.
class RecordQueryTest : public RecordTest {
 protected:
  void SetUp() override {
    RecordTest::SetUp();
    record_ = OpenRecord();
    ASSERT_TRUE(record_);
    const std::vector<ImportedResult> rows = {
        Row("2024-05-01T14:03:07+02:00", "Eu", "0.5", "10", "10", 1520, "Lot 7 / A"),
        Row("2024-05-01T13:00:00+00:00", "Sr", "0.25", "9.5", "11", 1095, "\u00F6lprobe"),
        Row("2024-05-01T12:30:00+00:00", "Cu", "1.0", "12", "9", 499, "\u00D6LPROBE 2"),
        Row("2024-05-01T07:10:00-05:00", "Eu", "0.5", "10", "10", 1520, ""),
        Row("2024-04-30T23:59:59-01:00", "Ca", "2", "8", "10", 3, "50%_x")};
    ASSERT_TRUE(record_->ImportResults(rows));
  }

  std::vector<std::int64_t> All(const RowQuery& query) {
    return Ids(record_->QueryRowsFromStart(query, 0, 100));
  }

  std::unique_ptr<Record> record_;
};

struct SortCase {
  SortColumn column;
  std::vector<std::int64_t> ascending;
};

class RecordSortTest : public RecordQueryTest, public ::testing::WithParamInterface<SortCase> {};

// Each column in its order, ties by the order pressed; descending is that
// order reversed exactly. The same pages whether read from either end, by
// offset, or by key after and before a row, two at a time.
TEST_P(RecordSortTest, SortsByTheColumnAndPagesByKey) {
  RowQuery query;
  query.sort = GetParam().column;
  const std::vector<std::int64_t> ascending = GetParam().ascending;
  EXPECT_EQ(All(query), ascending);
  std::vector<std::int64_t> walked;
  for (std::vector<RecordedResult> page = record_->QueryRowsAfter(query, 0, 2); !page.empty();
       page = record_->QueryRowsAfter(query, page.back().id, 2)) {
    for (const RecordedResult& row : page) walked.push_back(row.id);
  }
  EXPECT_EQ(walked, ascending);
  std::vector<std::int64_t> back;
  for (std::vector<RecordedResult> page = record_->QueryRowsBefore(query, 0, 2); !page.empty();
       page = record_->QueryRowsBefore(query, page.front().id, 2)) {
    const std::vector<std::int64_t> ids = Ids(page);
    back.insert(back.begin(), ids.begin(), ids.end());
  }
  EXPECT_EQ(back, ascending);
  EXPECT_EQ(Ids(record_->QueryRowsFromEnd(query, 1, 2)),
            (std::vector<std::int64_t>{ascending[2], ascending[3]}));
  for (std::size_t i = 0; i < ascending.size(); ++i) {
    EXPECT_EQ(record_->PositionOf(query, ascending[i]), static_cast<std::int64_t>(i));
    const QueryPlace place = record_->CountAndPositionOf(query, ascending[i]);
    EXPECT_EQ(place.count, 5);
    EXPECT_EQ(place.position, static_cast<std::int64_t>(i));
  }

  query.descending = true;
  std::vector<std::int64_t> descending = ascending;
  std::ranges::reverse(descending);
  EXPECT_EQ(All(query), descending);
  EXPECT_EQ(Ids(record_->QueryRowsAfter(query, descending[1], 2)),
            (std::vector<std::int64_t>{descending[2], descending[3]}));
  EXPECT_EQ(record_->PositionOf(query, descending[4]), 4);
}

INSTANTIATE_TEST_SUITE_P(EveryColumn, RecordSortTest,
                         ::testing::Values(SortCase{SortColumn::kPressed, {1, 2, 3, 4, 5}},
                                           // 00:59:59, 12:03:07, 12:10, 12:30 and 13:00 in UTC.
                                           SortCase{SortColumn::kTime, {5, 1, 4, 3, 2}},
                                           SortCase{SortColumn::kElement, {5, 3, 1, 4, 2}},
                                           SortCase{SortColumn::kMass, {2, 1, 4, 3, 5}},
                                           SortCase{SortColumn::kEdta, {1, 4, 3, 5, 2}},
                                           SortCase{SortColumn::kVx, {1, 4, 5, 2, 3}},
                                           SortCase{SortColumn::kContent, {5, 3, 2, 1, 4}},
                                           // By code point: "" < "5" < "L" < "Ö" < "ö".
                                           SortCase{SortColumn::kLabel, {4, 5, 1, 3, 2}},
                                           // No lot on any row: the order pressed.
                                           SortCase{SortColumn::kTitrantLot, {1, 2, 3, 4, 5}},
                                           // This PC's record names no analyst.
                                           SortCase{SortColumn::kAnalyst, {1, 2, 3, 4, 5}}));

struct FilterCase {
  std::string text;
  std::vector<std::int64_t> ids;
};

class RecordFilterTest : public RecordQueryTest,
                         public ::testing::WithParamInterface<FilterCase> {};

// The element or the label holds the text, case ignored beyond ASCII too;
// LIKE's wildcards are plain characters; contents are not searched.
TEST_P(RecordFilterTest, KeepsRowsWhoseElementOrLabelHoldsTheText) {
  RowQuery query;
  query.filter = GetParam().text;
  EXPECT_EQ(All(query), GetParam().ids);
  EXPECT_EQ(record_->QueryCount(query), static_cast<std::int64_t>(GetParam().ids.size()));
  query.sort = SortColumn::kContent;
  query.descending = true;
  const std::vector<std::int64_t> shown = All(query);
  for (std::size_t i = 0; i < shown.size(); ++i) {
    const QueryPlace place = record_->CountAndPositionOf(query, shown[i]);
    EXPECT_EQ(place.count, static_cast<std::int64_t>(shown.size()));
    EXPECT_EQ(place.position, static_cast<std::int64_t>(i));
  }
  std::vector<std::int64_t> sorted = shown;
  std::ranges::sort(sorted);
  EXPECT_EQ(sorted, GetParam().ids);
  // A row the filter hides has no place among them.
  for (std::int64_t id = 1; id <= 5; ++id) {
    if (std::ranges::find(sorted, id) == sorted.end()) {
      EXPECT_EQ(record_->CountAndPositionOf(query, id).position, std::nullopt) << id;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Texts, RecordFilterTest,
                         ::testing::Values(FilterCase{"eU", {1, 4}}, FilterCase{"c", {3, 5}},
                                           FilterCase{"\u00D6L", {2, 3}}, FilterCase{"lot 7", {1}},
                                           FilterCase{"%", {5}}, FilterCase{"_", {5}},
                                           FilterCase{"1520", {}},
                                           FilterCase{"", {1, 2, 3, 4, 5}}));

// Pressed within [from, until), as instants whatever the offset written.
TEST_F(RecordQueryTest, DateRangeTakesInstants) {
  constexpr std::int64_t kMay1 = 1714521600;  // 2024-05-01T00:00:00Z
  RowQuery query;
  query.from = kMay1 + 12 * 3600 + 5 * 60;
  query.until = kMay1 + 12 * 3600 + 30 * 60;
  EXPECT_EQ(All(query), (std::vector<std::int64_t>{4}));
  query.until = *query.until + 1;
  EXPECT_EQ(All(query), (std::vector<std::int64_t>{3, 4}));
  query.from.reset();
  query.sort = SortColumn::kTime;
  EXPECT_EQ(All(query), (std::vector<std::int64_t>{5, 1, 4, 3}));
  query.filter = "eu";
  EXPECT_EQ(All(query), (std::vector<std::int64_t>{1, 4}));
  // Nobody is named in this PC's record.
  query.analyst = "Ada Lovelace";
  EXPECT_EQ(record_->QueryCount(query), 0);
}

// The sums of every matching row, exact, and whether they are one
// element's and one label's; deleted rows only where shown.
TEST_F(RecordQueryTest, SumsAreExactOverTheMatchingRows) {
  RowQuery query;
  query.filter = "eu";
  QuerySums sums = record_->SumsOf(query);
  ASSERT_TRUE(sums) << sums.error;
  EXPECT_EQ(sums.count, 2);
  EXPECT_EQ(sums.sum, 3040);
  EXPECT_EQ(sums.squares, 2 * 1520 * 1520);
  EXPECT_EQ(sums.smallest, 1520);
  EXPECT_EQ(sums.largest, 1520);
  EXPECT_TRUE(sums.one_element);
  EXPECT_EQ(sums.element, "Eu");
  EXPECT_FALSE(sums.one_label);

  {
    // Marked by hand: the deletion's own path is tested with the record.
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open(file_.string().c_str(), &raw), SQLITE_OK);
    sqlite::Database db(raw);
    ASSERT_EQ(sqlite::Execute(db.get(), "UPDATE results SET deleted_at = 'now' WHERE id = 4"),
              SQLITE_OK);
  }
  sums = record_->SumsOf(query);
  EXPECT_EQ(sums.count, 1);
  EXPECT_TRUE(sums.one_label);
  EXPECT_EQ(sums.label, "Lot 7 / A");
  EXPECT_EQ(record_->PositionOf(query, 4), std::nullopt);
  query.visibility = Visibility::kWithDeleted;
  EXPECT_EQ(record_->SumsOf(query).count, 2);
  EXPECT_EQ(record_->PositionOf(query, 4), 1);

  query = {};
  sums = record_->SumsOf(query);
  EXPECT_EQ(sums.count, 4);
  EXPECT_EQ(sums.sum, 1520 + 1095 + 499 + 3);
  EXPECT_EQ(sums.squares, 1520 * 1520 + 1095 * 1095 + 499 * 499 + 3 * 3);
  EXPECT_EQ(sums.smallest, 3);
  EXPECT_EQ(sums.largest, 1520);
  EXPECT_FALSE(sums.one_element);
}

// Sums beyond 64 bits are refused in SQLite's words, never wrapped.
TEST_F(RecordQueryTest, SumsBeyondSixtyFourBitsAreRefused) {
  ASSERT_TRUE(record_->ImportResults(std::vector<ImportedResult>{
      Row("2024-05-02T10:00:00+00:00", "Zn", "1", "1", "1", 4'000'000'000, "big")}));
  RowQuery query;
  for (const char* filter : {"zn", ""}) {
    query.filter = filter;
    const QuerySums sums = record_->SumsOf(query);
    EXPECT_FALSE(sums) << filter;
    EXPECT_NE(sums.error.find("overflow"), std::string::npos) << sums.error;
  }
}

// Every matching row streamed in the query's order, and stopped at will.
TEST_F(RecordQueryTest, ForEachMatchingStreamsInOrder) {
  RowQuery query;
  query.sort = SortColumn::kContent;
  std::vector<std::int64_t> seen;
  EXPECT_TRUE(record_->ForEachMatching(query, [&](const RecordedResult& row) {
    seen.push_back(row.id);
    return seen.size() < 4;
  }));
  EXPECT_EQ(seen, (std::vector<std::int64_t>{5, 3, 2, 1}));
}

// A record of the version before is given the sorts' indexes, and a sort's
// page is read from its index, not by sorting the rows.
TEST_F(RecordQueryTest, SortsReadTheirIndexes) {
  record_.reset();
  sqlite3* raw = nullptr;
  ASSERT_EQ(sqlite3_open(file_.string().c_str(), &raw), SQLITE_OK);
  sqlite::Database db(raw);
  ASSERT_EQ(
      sqlite::Execute(db.get(),
                      "DROP INDEX results_live_instant; DROP INDEX results_live_sample_mass;"
                      " DROP INDEX results_live_volume_edta; DROP INDEX results_live_volume_x;"
                      " DROP INDEX results_live_content; DROP INDEX results_live_label;"
                      " DROP INDEX results_live_lot; DROP INDEX results_live_factor;"
                      " PRAGMA user_version = 8"),
      SQLITE_OK);
  db.reset();
  record_ = OpenRecord();
  ASSERT_TRUE(record_);
  ASSERT_EQ(sqlite3_open(file_.string().c_str(), &raw), SQLITE_OK);
  db.reset(raw);
  EXPECT_EQ(sqlite::QueryInteger(db.get(), "PRAGMA user_version"), schema::CurrentVersion());
  for (const char* sql : {"EXPLAIN QUERY PLAN SELECT id FROM results WHERE deleted_at IS NULL"
                          " ORDER BY content_hundredths DESC, id DESC LIMIT 256",
                          "EXPLAIN QUERY PLAN SELECT id FROM results WHERE deleted_at IS NULL"
                          " ORDER BY unixepoch(time), id LIMIT 256"}) {
    sqlite::Statement plan(db.get(), sql);
    std::string steps;
    while (plan.Step() == SQLITE_ROW) steps += plan.Text(3) + "\n";
    EXPECT_EQ(steps.find("TEMP B-TREE"), std::string::npos) << steps;
    EXPECT_NE(steps.find("results_live_"), std::string::npos) << steps;
  }
}

}  // namespace
}  // namespace history
