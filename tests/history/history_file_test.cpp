/*
 * Exercises loading, appending to and removing from a history file on a real disk, mostly by
 * comparing the exact bytes left behind. The fixture supplies a path in a folder that does not
 * exist yet, so tests that write the file directly must create the folder first or append a row
 * before that. States and results are returned as values, and a refused operation must leave the
 * file as it was.
 */
#include "history/history_file.h"

#include <gtest/gtest.h>
#include <filesystem>
#include <string>
#include <vector>

#include "history/history_format.h"
#include "tests/history/history_file_fixture.h"

namespace history {
namespace {

using history_test::HistoryFileTest;
using history_test::ReadText;
using history_test::Row;
using history_test::WriteText;
namespace fs = std::filesystem;

TEST_F(HistoryFileTest, MissingFileIsAnEmptyHistory) {
  const LoadedHistory loaded = LoadHistory(file_);
  EXPECT_EQ(loaded.state, HistoryState::kReady);
  EXPECT_TRUE(loaded.rows.empty());
  EXPECT_EQ(loaded.skipped, 0u);
  EXPECT_FALSE(fs::exists(file_));  // loading creates nothing
}

// The second append must add its row alone: a repeated header would break the byte comparison.
TEST_F(HistoryFileTest, AppendCreatesFolderAndHeaderThenAddsRows) {
  ASSERT_EQ(AppendToHistory(file_, Row(1)), AppendResult::kAppended);
  ASSERT_EQ(AppendToHistory(file_, Row(2)), AppendResult::kAppended);
  EXPECT_EQ(ReadText(file_),
            format::HeaderLine() + format::EncodeRow(Row(1)) + format::EncodeRow(Row(2)));
  const LoadedHistory loaded = LoadHistory(file_);
  EXPECT_EQ(loaded.rows, (std::vector<HistoryRow>{Row(1), Row(2)}));
}

// The append has to end the torn line first. Otherwise the new row would run on from "0." and be
// lost with it; here only the torn line counts as skipped.
TEST_F(HistoryFileTest, AppendAfterATornLineStartsANewLine) {
  ASSERT_EQ(AppendToHistory(file_, Row(1)), AppendResult::kAppended);
  std::string text = ReadText(file_) + "2024-05-01T14:03:07+02:00,Eu,0.";  // a crash mid-write
  WriteText(file_, text);
  ASSERT_EQ(AppendToHistory(file_, Row(2)), AppendResult::kAppended);
  const LoadedHistory loaded = LoadHistory(file_);
  EXPECT_EQ(loaded.rows, (std::vector<HistoryRow>{Row(1), Row(2)}));
  EXPECT_EQ(loaded.skipped, 1u);
}

// The byte FF never occurs in UTF-8. The row is refused before anything is created, so a bad first
// row leaves no empty history behind.
TEST_F(HistoryFileTest, InvalidRowIsNotWritten) {
  HistoryRow row = Row(1);
  row.element = "\xFF";
  EXPECT_EQ(AppendToHistory(file_, row), AppendResult::kInvalidRow);
  EXPECT_FALSE(fs::exists(file_));
}

// Loading, appending and removing each meet both files. Each must report the file's state, and the
// last check shows that none of them changed a byte.
TEST_F(HistoryFileTest, OtherFilesAreLeftAlone) {
  fs::create_directories(file_.parent_path());
  const struct {
    std::string text;
    HistoryState state;
    AppendResult append;
  } cases[] = {
      {"titration-history 2\r\nwhatever,may,come\r\n", HistoryState::kNewerVersion,
       AppendResult::kNewerVersion},
      {"Name,Phone\r\nA,1\r\n", HistoryState::kForeign, AppendResult::kForeign},
  };
  for (const auto& c : cases) {
    WriteText(file_, c.text);
    const LoadedHistory loaded = LoadHistory(file_);
    EXPECT_EQ(loaded.state, c.state);
    EXPECT_TRUE(loaded.rows.empty());
    EXPECT_EQ(AppendToHistory(file_, Row(1)), c.append);
    const RemovalResult removal = RemoveFromHistory(file_, {Row(1)});
    EXPECT_FALSE(removal.written);
    EXPECT_EQ(removal.history.state, c.state);
    EXPECT_EQ(ReadText(file_), c.text);
  }
}

// Two ways to fail: a parent that is a plain file, so no folder can be made there, and a history
// path that is itself a folder.
TEST_F(HistoryFileTest, UnwritablePlacesReportFailure) {
  fs::create_directories(folder_);
  WriteText(folder_ / "plain", "a file, not a folder");
  EXPECT_EQ(AppendToHistory(folder_ / "plain" / "history.csv", Row(1)), AppendResult::kNotWritable);
  fs::create_directories(folder_ / "a folder");
  EXPECT_EQ(AppendToHistory(folder_ / "a folder", Row(1)), AppendResult::kNotWritable);
  EXPECT_EQ(LoadHistory(folder_ / "a folder").state, HistoryState::kUnreadable);
}

TEST_F(HistoryFileTest, RemovalKeepsOtherRowsAndDropsDamagedLines) {
  for (int number : {1, 2, 1, 3}) {
    ASSERT_EQ(AppendToHistory(file_, Row(number)), AppendResult::kAppended);
  }
  WriteText(file_, ReadText(file_) + "damaged\r\n");
  // One stored row per row passed; Row(9) is not there and changes nothing.
  const RemovalResult removal = RemoveFromHistory(file_, {Row(1), Row(3), Row(9)});
  EXPECT_TRUE(removal.written);
  EXPECT_EQ(removal.history.rows, (std::vector<HistoryRow>{Row(2), Row(1)}));
  // Counts the damaged line found while reading, although the rewritten file no longer has it.
  EXPECT_EQ(removal.history.skipped, 1u);
  EXPECT_EQ(ReadText(file_), format::EncodeFile({Row(2), Row(1)}));
  // No temporary file is left beside it.
  EXPECT_EQ(std::distance(fs::directory_iterator(file_.parent_path()), fs::directory_iterator()),
            1);
}

}  // namespace
}  // namespace history
