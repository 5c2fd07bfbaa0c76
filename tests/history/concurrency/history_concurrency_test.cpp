#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "history/history_file.h"
#include "tests/history/history_file_fixture.h"

// Thousands of synced appends from several writers at once: several seconds
// per test on a disk, so behind the "concurrency" label.
namespace history {
namespace {

using history_test::HistoryFileTest;
using history_test::Row;
namespace fs = std::filesystem;

constexpr int kWriters = 4;
constexpr int kRowsEach = 1000;

void ExpectEveryRowOnce(const fs::path& file) {
  const LoadedHistory loaded = LoadHistory(file);
  EXPECT_EQ(loaded.skipped, 0u);
  ASSERT_EQ(loaded.rows.size(), static_cast<std::size_t>(kWriters * kRowsEach));
  std::vector<int> seen(kWriters * kRowsEach, 0);
  for (const HistoryRow& row : loaded.rows) {
    ++seen.at(static_cast<std::size_t>(std::stoi(row.sample_mass)));
  }
  EXPECT_EQ(std::count(seen.begin(), seen.end(), 1), kWriters * kRowsEach);
}

// Threads open the file each on its own, as two instances would.
TEST_F(HistoryFileTest, ConcurrentAppendsFromThreadsAreAllKept) {
  std::vector<std::thread> writers;
  for (int writer = 0; writer < kWriters; ++writer) {
    writers.emplace_back([this, writer] {
      for (int i = 0; i < kRowsEach; ++i) {
        EXPECT_EQ(AppendToHistory(file_, Row(writer * kRowsEach + i)), AppendResult::kAppended);
      }
    });
  }
  for (std::thread& writer : writers) {
    writer.join();
  }
  ExpectEveryRowOnce(file_);
}

// Processes append while another removes rows: every appended row that was
// not removed survives the renames.
TEST_F(HistoryFileTest, ConcurrentAppendsFromProcessesSurviveRemovals) {
  std::vector<pid_t> children;
  for (int writer = 0; writer < kWriters; ++writer) {
    const pid_t child = ::fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
      bool all = true;
      for (int i = 0; i < kRowsEach; ++i) {
        all = AppendToHistory(file_, Row(writer * kRowsEach + i)) == AppendResult::kAppended && all;
      }
      ::_exit(all ? 0 : 1);
    }
    children.push_back(child);
  }
  const HistoryRow extra{"2024-05-01T14:03:07+02:00", "Eu", "extra", "10", "10", {false, 1520}};
  for (int round = 0; round < 50; ++round) {
    ASSERT_EQ(AppendToHistory(file_, extra), AppendResult::kAppended);
    EXPECT_TRUE(RemoveFromHistory(file_, {extra}).written);
  }
  for (pid_t child : children) {
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  ExpectEveryRowOnce(file_);
}

}  // namespace
}  // namespace history
