#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <map>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "history/record.h"
#include "tests/history/record/record_fixture.h"

// The record tested the way SQLite tests itself: a writer killed at random
// moments, a disk that fills up, two writers at once.
namespace history {
namespace {

using record_test::RecordTest;
using record_test::Result;
namespace fs = std::filesystem;

// The child: opens the record and inserts rows until it is killed,
// writing each row's id to the pipe once its insert has committed.
[[noreturn]] void Insert(const fs::path& file, int round, int pipe) {
  Record::Opening opening = Record::Open(file);
  if (!opening.record) ::_exit(2);
  for (int i = 0;; ++i) {
    NewResult result = Result(i);
    result.content_hundredths = round * 1000000 + i;
    const history::Insertion inserted = opening.record->Insert(result);
    if (!inserted) ::_exit(3);
    if (::write(pipe, &inserted.id, sizeof inserted.id) != sizeof inserted.id) ::_exit(4);
  }
}

TEST_F(RecordTest, WriterKilledAtRandomKeepsExactlyTheReportedRows) {
  constexpr int kRounds = 200;
  std::mt19937 random(20240501);
  std::uniform_int_distribution<int> microseconds(0, 30000);
  std::map<std::int64_t, int> reported;  // id -> round
  std::size_t in_flight = 0;
  for (int round = 0; round < kRounds; ++round) {
    int pipe[2];
    ASSERT_EQ(::pipe(pipe), 0);
    const pid_t child = ::fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
      ::close(pipe[0]);
      Insert(file_, round, pipe[1]);
    }
    ::close(pipe[1]);
    // The delay of 0 to 30 ms can end before the child has even opened the record, so a round may
    // report no rows.
    std::this_thread::sleep_for(std::chrono::microseconds(microseconds(random)));
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    // A child that ended by its own exit code hit an error, and its round would prove nothing
    // about kills.
    ASSERT_TRUE(WIFSIGNALED(status)) << "the child stopped by itself: " << WEXITSTATUS(status);
    // The loop ends at end of file, which needs both write ends gone: the parent closed its own
    // and the child is dead. Ids left in the pipe outlive the child.
    std::int64_t id = 0;
    while (::read(pipe[0], &id, sizeof id) == sizeof id) reported.emplace(id, round);
    ::close(pipe[0]);

    Record::Opening opening = Record::Open(file_);
    ASSERT_EQ(opening.status, OpenStatus::kOpened) << "round " << round;
    const std::vector<RecordedResult> rows =
        opening.record->RowsAfter(0, 1u << 30, Visibility::kWithDeleted);
    // Counted afresh over the rows of all rounds so far, which is why it is compared with the
    // previous total plus one.
    std::size_t unreported = 0;
    for (const RecordedResult& row : rows) {
      const auto found = reported.find(row.id);
      if (found == reported.end()) {
        ++unreported;
        continue;
      }
      EXPECT_EQ(row.result.content_hundredths / 1000000, found->second);
    }
    // Holds only if each reported id was found: with 500 reported and 2 unreported there must be
    // 502 rows, and a lost one would leave 501.
    ASSERT_EQ(rows.size(), reported.size() + unreported) << "a reported row is missing";
    // Each round's one row in flight may have committed unreported.
    ASSERT_LE(unreported, in_flight + 1) << "round " << round;
    in_flight = unreported;
  }
  EXPECT_GT(reported.size(), 0u);
}

TEST_F(RecordTest, FullDiskRefusesTheRowAndNeverShowsAPartOfIt) {
  const fs::path mount_point = folder_ / "small";
  fs::create_directories(mount_point);
  if (::mount("tmpfs", mount_point.c_str(), "tmpfs", 0, "size=512k") != 0) {
    GTEST_SKIP() << "tmpfs cannot be mounted here: " << std::strerror(errno);
  }
  const fs::path file = mount_point / "history.sqlite";
  // Ballast removed once the disk is full, so that the record can be
  // opened again and read.
  const fs::path ballast = mount_point / "ballast";
  record_test::WriteBytes(ballast, std::string(128 * 1024, 'b'));
  std::vector<NewResult> kept;
  std::string error;
  {
    Record::Opening opening = Record::Open(file);
    ASSERT_EQ(opening.status, OpenStatus::kOpened);
    for (int i = 0; i < 10000; ++i) {
      NewResult result = Result(i);
      result.element = std::string(3000, static_cast<char>('a' + i % 26));
      if (const history::Insertion inserted = opening.record->Insert(result); !inserted) {
        error = inserted.error;
        break;
      }
      kept.push_back(result);
    }
  }
  fs::remove(ballast);
  std::vector<NewResult> read;
  Record::Opening reopened = Record::Open(file);
  if (reopened.record) {
    for (const RecordedResult& row :
         reopened.record->RowsAfter(0, 1u << 20, Visibility::kWithDeleted)) {
      read.push_back(row.result);
    }
  }
  const OpenStatus status = reopened.status;
  reopened = {};
  ::umount(mount_point.c_str());
  EXPECT_NE(error.find("full"), std::string::npos) << error;
  ASSERT_FALSE(kept.empty());
  ASSERT_EQ(status, OpenStatus::kOpened);
  EXPECT_EQ(read, kept);
}

TEST_F(RecordTest, TwoConnectionsInsertingAtOnceLoseNothing) {
  constexpr int kEach = 300;
  std::vector<std::thread> writers;
  for (int writer = 0; writer < 2; ++writer) {
    writers.emplace_back([this, writer] {
      Record::Opening opening = Record::Open(file_);
      // Inside the lambda ASSERT_TRUE ends only this thread; the other goes on and is still
      // joined.
      ASSERT_TRUE(opening.record);
      for (int i = 0; i < kEach; ++i) {
        EXPECT_TRUE(opening.record->Insert(Result(writer * kEach + i)));
      }
    });
  }
  for (std::thread& writer : writers) writer.join();
  auto record = OpenRecord();
  ASSERT_TRUE(record);
  // The writers use the numbers 0 to 299 and 300 to 599, so 600 distinct masses mean that no
  // insert was lost or overwritten.
  std::set<std::string> masses;
  for (const RecordedResult& row : record->RowsAfter(0, 10000, Visibility::kLive)) {
    masses.insert(row.result.sample_mass);
  }
  EXPECT_EQ(masses.size(), 2u * kEach);
}

void CopiesStartAtOnce(const fs::path& file) {
  constexpr int kCopies = 32;
  int barrier[2];
  ASSERT_EQ(::pipe(barrier), 0);
  std::vector<pid_t> copies;
  for (int copy = 0; copy < kCopies; ++copy) {
    const pid_t child = ::fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
      ::close(barrier[1]);
      char byte = 0;
      // Blocks until the parent closes its end: every copy starts together.
      if (::read(barrier[0], &byte, 1) != 0) ::_exit(10);
      Record::Opening opening = Record::Open(file);
      if (!opening.record) ::_exit(20 + static_cast<int>(opening.status));
      ::_exit(opening.record->Insert(Result(copy)) ? 0 : 3);
    }
    copies.push_back(child);
  }
  ::close(barrier[0]);
  ::close(barrier[1]);
  std::map<int, int> exits;  // exit code -> copies
  for (const pid_t child : copies) {
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    ++exits[WEXITSTATUS(status)];
  }
  EXPECT_EQ(exits, (std::map<int, int>{{0, kCopies}}))
      << "20 + OpenStatus is a copy that did not open, 3 one that did not keep its press";
  Record::Opening opening = Record::Open(file);
  ASSERT_TRUE(opening.record);
  std::set<std::string> masses;
  for (const RecordedResult& row : opening.record->RowsAfter(0, 1000, Visibility::kLive)) {
    masses.insert(row.result.sample_mass);
  }
  EXPECT_EQ(masses.size(), static_cast<std::size_t>(kCopies));
}

// Copies started at the same moment on a record not made yet: the first to
// switch the fresh file to WAL makes the others' switch answer "locked" at
// once, without waiting. Every copy must still open it and keep its press.
TEST_F(RecordTest, CopiesStartedAtOnceOnAFreshRecordAllOpenIt) {
  constexpr int kRounds = 5;
  for (int round = 0; round < kRounds; ++round) {
    SCOPED_TRACE(round);
    CopiesStartAtOnce(folder_ / std::to_string(round) / "history.sqlite");
  }
}

}  // namespace
}  // namespace history
