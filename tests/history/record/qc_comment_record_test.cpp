// A control sample's results and the corrective actions after its
// rejections, on real files: the latest live results of one label and
// element only, comments read back in the order written for the results
// asked, refusals in words with nothing written, and nothing ever changed
// or removed.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>
#include <vector>

#include "history/record.h"
#include "history/uuid.h"
#include "tests/history/record/record_file_fixture.h"

namespace {

class QcCommentRecordTest : public record_test::RecordFileTest {
 protected:
  std::string Exec(const std::string& sql) {
    sqlite3* db = nullptr;
    sqlite3_open(File().string().c_str(), &db);
    char* message = nullptr;
    const int code = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message);
    std::string words = code == SQLITE_OK ? "" : (message ? message : "failed");
    sqlite3_free(message);
    sqlite3_close(db);
    return words;
  }
  // One result each of these labels and elements, contents 1000, 1001, ...
  static void Press(history::Record& record,
                    const std::vector<std::pair<std::string, std::string>>& samples) {
    std::vector<history::ImportedResult> results;
    for (std::size_t i = 0; i < samples.size(); ++i) {
      results.push_back(
          {{"2027-02-01T09:00:00+00:00", samples[i].second, "0.5", "10", "10",
            1000 + static_cast<std::int64_t>(i), history::NewUuid(), history::Origin::kDesktop},
           samples[i].first});
    }
    ASSERT_TRUE(record.ImportResults(results));
  }
  static std::vector<std::int64_t> Ids(const std::vector<history::RecordedResult>& rows) {
    std::vector<std::int64_t> ids;
    for (const history::RecordedResult& row : rows) ids.push_back(row.id);
    return ids;
  }
};

TEST_F(QcCommentRecordTest, LatestLiveRowsOfASampleAreItsOwnInTheOrderPressed) {
  auto record = Open();
  ASSERT_TRUE(record);
  // Ids 1..7: CRM Cu, CRM Zn, crm Cu, CRM Cu, other Cu, CRM Cu, CRM Cu.
  Press(*record, {{"CRM", "Cu"},
                  {"CRM", "Zn"},
                  {"crm", "Cu"},
                  {"CRM", "Cu"},
                  {"other", "Cu"},
                  {"CRM", "Cu"},
                  {"CRM", "Cu"}});
  // Deleted as another program would mark it.
  ASSERT_EQ(Exec("UPDATE results SET deleted_at = '2027-02-02T09:00:00+00:00' WHERE id = 6"), "");
  EXPECT_EQ(Ids(record->LatestLiveRowsOfSample("CRM", "Cu", 10)),
            (std::vector<std::int64_t>{1, 4, 7}));
  EXPECT_EQ(Ids(record->LatestLiveRowsOfSample("CRM", "Cu", 2)), (std::vector<std::int64_t>{4, 7}));
  EXPECT_TRUE(record->LatestLiveRowsOfSample("CRM", "Ni", 10).empty());
}

TEST_F(QcCommentRecordTest, CommentsAreReadBackForTheResultsAskedInTheOrderWritten) {
  auto record = Open();
  ASSERT_TRUE(record);
  Press(*record, {{"CRM", "Cu"}, {"CRM", "Cu"}, {"CRM", "Cu"}});
  ASSERT_TRUE(record->AddQcComment(2, "1-3s", "Burette recalibrated", "ana"));
  ASSERT_TRUE(record->AddQcComment(3, "2-2s, R-4s", "New EDTA lot", "ben"));
  ASSERT_TRUE(record->AddQcComment(2, "1-3s", "Control measured again: in control", "ana"));
  const std::vector<std::int64_t> asked{2, 1};
  const history::QcComments read = record->ReadQcComments(asked);
  ASSERT_TRUE(read) << read.error;
  ASSERT_EQ(read.comments.size(), 2u);
  EXPECT_EQ(read.comments[0].comment, "Burette recalibrated");
  EXPECT_EQ(read.comments[1].comment, "Control measured again: in control");
  EXPECT_EQ(read.comments[0].rules, "1-3s");
  EXPECT_EQ(read.comments[0].by, "ana");
  EXPECT_EQ(read.comments[0].result_id, 2);
  EXPECT_FALSE(read.comments[0].time.empty());
  // The whole record's, for its audit trail: all three in the order written.
  const history::QcComments all = record->ReadAllQcComments();
  ASSERT_TRUE(all) << all.error;
  std::vector<std::int64_t> results;
  for (const history::QcComment& comment : all.comments) results.push_back(comment.result_id);
  EXPECT_EQ(results, (std::vector<std::int64_t>{2, 3, 2}));
  EXPECT_EQ(all.comments[1].comment, "New EDTA lot");
  // Another program sees them in the file.
  EXPECT_EQ(Query("SELECT count(*) FROM qc_comments"), "3");
}

TEST_F(QcCommentRecordTest, RefusalsAreInWordsAndWriteNothing) {
  auto record = Open();
  ASSERT_TRUE(record);
  Press(*record, {{"CRM", "Cu"}});
  const struct {
    std::int64_t id;
    std::string rules;
    std::string comment;
    std::string words;
  } cases[] = {
      {1, "1-3s", "  \n\t", "a corrective action is written in words"},
      {1, "1-3s", std::string(2001, 'x'), "a corrective action takes at most 2000 characters"},
      {1, "", "Recalibrated", "a corrective action names the rules broken"},
      {9, "1-3s", "Recalibrated", "no result has the id 9"},
      {1, "1-3s", "\xff\xfe", "a text is not valid UTF-8"},
  };
  for (const auto& refused : cases) {
    const history::Outcome outcome =
        record->AddQcComment(refused.id, refused.rules, refused.comment, "ana");
    EXPECT_FALSE(outcome);
    EXPECT_EQ(outcome.error, refused.words);
  }
  // 2000 characters of two bytes each are within the bound.
  EXPECT_TRUE(record->AddQcComment(
      1, "1-3s",
      std::string(1000, 'x') +
          [] {
            std::string accented;
            for (int i = 0; i < 1000; ++i) accented += "\xc3\xa9";
            return accented;
          }(),
      "ana"));
  EXPECT_EQ(Query("SELECT count(*) FROM qc_comments"), "1");
}

TEST_F(QcCommentRecordTest, ACommentIsNeverChangedOrRemoved) {
  {
    auto record = Open();
    ASSERT_TRUE(record);
    Press(*record, {{"CRM", "Cu"}});
    ASSERT_TRUE(record->AddQcComment(1, "1-3s", "Recalibrated", "ana"));
  }
  EXPECT_EQ(Exec("UPDATE qc_comments SET comment = 'nothing'"),
            "a corrective action is kept as written");
  EXPECT_EQ(Exec("DELETE FROM qc_comments"), "a corrective action is kept as written");
  EXPECT_EQ(Query("SELECT comment FROM qc_comments"), "Recalibrated");
}

}  // namespace
