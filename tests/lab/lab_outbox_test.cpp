// Benches pressing into the lab's server at once, as real processes of the
// program's recorder (lab_press), and the outbox that keeps a press while
// the server cannot be reached: on a cluster of the test's own, stopped and
// started again while the benches press.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "history/lab_sending.h"
#include "history/outbox.h"
#include "history/pg_handle.h"
#include "history/pg_store.h"
#include "tests/lab/program_run.h"
#include "tests/lab/test_cluster.h"

namespace {

namespace fs = std::filesystem;
using lab_test::ProgramRun;
using lab_test::RunProgram;
using lab_test::TestCluster;

constexpr int kBenches = 8;
constexpr char kOutboxName[] = "lab-outbox.sqlite";

// The analyst of bench n (from 1), by role.
std::string Analyst(int bench) { return "bench" + std::to_string(bench); }

class LabOutboxTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    std::string why;
    // Durable, as a lab's server is: a commit answered survives the crash.
    std::optional<TestCluster> started = TestCluster::Start(&why, true);
    ASSERT_TRUE(started) << why;
    cluster_.emplace(std::move(*started));
  }
  static void TearDownTestSuite() { cluster_.reset(); }

  void SetUp() override {
    ASSERT_TRUE(cluster_);
    database_ = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::transform(database_.begin(), database_.end(), database_.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    std::string why;
    ASSERT_TRUE(cluster_->CreateDatabase(database_, &why)) << why;
    const std::string superuser = Conninfo(std::string(TestCluster::kSuperuser));
    const ProgramRun init = RunProgram({TITRATION_LAB_PROGRAM, "init", superuser});
    ASSERT_EQ(init.status, 0) << init.out << init.err;
    for (int bench = 1; bench <= kBenches; ++bench) {
      const ProgramRun added =
          RunProgram({TITRATION_LAB_PROGRAM, "add-person", superuser, Analyst(bench),
                      "Analyst " + std::to_string(bench), "--analyst"});
      ASSERT_EQ(added.status, 0) << added.out << added.err;
    }
    folder_ = fs::temp_directory_path() / ("titration-outbox-" + database_);
    fs::remove_all(folder_);
    for (int bench = 1; bench <= kBenches; ++bench) fs::create_directories(Folder(bench));
  }
  void TearDown() override {
    RestoreAuthentication();
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
  }

  std::string Conninfo(const std::string& role) const {
    return cluster_->SocketConninfo(role, database_);
  }
  fs::path Folder(int bench) const { return folder_ / std::to_string(bench); }

  // Bench n presses `count` results of contents n * 100000 + after, + 1, ...
  ProgramRun Press(int bench, int count, int seconds = 60, int after = 0) const {
    return PressWith(Conninfo(Analyst(bench)), bench, count, seconds, after);
  }
  // The same, through another connection string.
  ProgramRun PressWith(const std::string& conninfo, int bench, int count, int seconds,
                       int after) const {
    return RunProgram({TITRATION_LAB_PRESS, Folder(bench).string(), conninfo,
                       std::to_string(bench * 100000 + after), std::to_string(count),
                       std::to_string(seconds)});
  }
  // Every bench at once.
  std::vector<ProgramRun> PressAtOnce(int count) const {
    std::vector<ProgramRun> runs(kBenches);
    std::vector<std::thread> threads;
    for (int bench = 1; bench <= kBenches; ++bench) {
      threads.emplace_back([this, bench, count, &runs] {
        runs[static_cast<std::size_t>(bench - 1)] = Press(bench, count);
      });
    }
    for (std::thread& thread : threads) thread.join();
    return runs;
  }

  // One number the superuser reads.
  long long Query(const std::string& sql) const {
    history::pg::Connection connection =
        history::pg::Connection::Open(Conninfo(std::string(TestCluster::kSuperuser)));
    if (!connection.ok()) return -1;
    const history::pg::Result result = connection.Execute(sql);
    return result.ok() ? std::stoll(std::string(result.Text(0, 0))) : -1;
  }

  // Bench n's presses on the server: each of contents n * 100000 + 0 to
  // count - 1 exactly once, in its analyst's name, in the order pressed.
  void ExpectEachOnce(int bench, int count) const {
    const std::string first = std::to_string(bench * 100000);
    const std::string last = std::to_string(bench * 100000 + count - 1);
    const std::string mine =
        " FROM titration.results WHERE content_hundredths BETWEEN " + first + " AND " + last;
    EXPECT_EQ(Query("SELECT count(*)" + mine), count) << Analyst(bench);
    EXPECT_EQ(Query("SELECT count(DISTINCT content_hundredths)" + mine), count) << Analyst(bench);
    EXPECT_EQ(Query("SELECT count(*)" + mine + " AND recorded_by = '" + Analyst(bench) + "'"),
              count);
    // Sent in the order pressed, the waiting ones first: ids rise with the
    // contents.
    EXPECT_EQ(Query("SELECT count(*) FROM (SELECT content_hundredths - "
                    "lag(content_hundredths)"
                    " OVER (ORDER BY id) AS step" +
                    mine + ") steps WHERE step <> 1"),
              0)
        << Analyst(bench);
  }

  long long OutboxCount(int bench) const {
    std::string why;
    std::unique_ptr<history::Outbox> outbox = history::Outbox::Open(
        Folder(bench) / kOutboxName, history::OutboxKey(Conninfo(Analyst(bench))), &why);
    return outbox ? outbox->Count() : -1;
  }

  // `role` logs in with `password` on the socket from now on (pg_hba.conf),
  // the others stay trusted; false when the server did not come to ask.
  bool AskPasswordOf(const std::string& role, const std::string& password) {
    history::pg::Connection superuser =
        history::pg::Connection::Open(Conninfo(std::string(TestCluster::kSuperuser)));
    if (!SetPassword(role, password)) return false;
    const fs::path hba = cluster_->folder() / "data" / "pg_hba.conf";
    {
      std::ifstream in(hba);
      hba_ = std::string(std::istreambuf_iterator<char>(in), {});
    }
    std::ofstream(hba, std::ios::trunc) << "local all " << role << " scram-sha-256\n" << hba_;
    if (!superuser.Execute("SELECT pg_reload_conf()").ok()) return false;
    // The server reads it again in its own time.
    for (int attempt = 0; attempt < 100; ++attempt) {
      history::pg::Connection asked = history::pg::Connection::Open(Conninfo(role));
      if (!asked.ok() && asked.needs_password()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  }
  bool SetPassword(const std::string& role, const std::string& password) const {
    history::pg::Connection superuser =
        history::pg::Connection::Open(Conninfo(std::string(TestCluster::kSuperuser)));
    const history::pg::Result statement = superuser.Execute(
        "SELECT format('ALTER ROLE %I PASSWORD %L', $1::text, $2::text)", {role, password});
    return statement.ok() && superuser.Execute(statement.Text(0, 0)).ok();
  }
  // Ends `role`'s sessions, as an administrator does after changing its
  // password.
  void EndSessionsOf(const std::string& role) const {
    history::pg::Connection superuser =
        history::pg::Connection::Open(Conninfo(std::string(TestCluster::kSuperuser)));
    EXPECT_TRUE(superuser
                    .Execute("SELECT pg_terminate_backend(pid) FROM pg_stat_activity"
                             " WHERE usename = $1",
                             {role})
                    .ok());
  }
  // How often the server's log says it refused `role`'s password.
  long long PasswordFailuresOf(const std::string& role) const {
    std::ifstream log(cluster_->folder() / "server.log");
    const std::string wanted = "password authentication failed for user \"" + role + "\"";
    long long failures = 0;
    for (std::string line; std::getline(log, line);) {
      if (line.find(wanted) != std::string::npos) ++failures;
    }
    return failures;
  }
  void RestoreAuthentication() {
    if (hba_.empty()) return;
    std::ofstream(cluster_->folder() / "data" / "pg_hba.conf", std::ios::trunc) << hba_;
    history::pg::Connection superuser =
        history::pg::Connection::Open(Conninfo(std::string(TestCluster::kSuperuser)));
    superuser.Execute("SELECT pg_reload_conf()");
    hba_.clear();
  }

  static std::optional<TestCluster> cluster_;
  std::string hba_;  // as it was before AskPasswordOf
  std::string database_;
  fs::path folder_;
};

std::optional<TestCluster> LabOutboxTest::cluster_;

TEST_F(LabOutboxTest, EightBenchesPressAtOnceEachRowOnceWithItsAnalyst) {
  constexpr int kPresses = 1000;
  const std::vector<ProgramRun> runs = PressAtOnce(kPresses);
  for (int bench = 1; bench <= kBenches; ++bench) {
    const ProgramRun& run = runs[static_cast<std::size_t>(bench - 1)];
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_EQ(run.out, "waiting 0\n");
    // Nothing was told (every message of a press names its result): each
    // went straight to the server.
    EXPECT_EQ(run.err.find("The result"), std::string::npos) << run.err;
    ExpectEachOnce(bench, kPresses);
  }
  EXPECT_EQ(Query("SELECT count(*) FROM titration.results"), kBenches * kPresses);
  EXPECT_EQ(Query("SELECT count(DISTINCT uuid) FROM titration.results"), kBenches * kPresses);
}

TEST_F(LabOutboxTest, ServerCrashWhileBenchesPressLosesNothingAndRecordsNothingTwice) {
  constexpr int kPresses = 1000;
  std::vector<ProgramRun> runs;
  std::thread benches([&] { runs = PressAtOnce(kPresses); });
  // Stopped as if it crashed once a quarter is in, and started again.
  while (Query("SELECT count(*) FROM titration.results") < kBenches * kPresses / 4) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  std::string why;
  EXPECT_TRUE(cluster_->Stop("immediate", &why)) << why;
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  EXPECT_TRUE(cluster_->StartAgain(&why)) << why;
  benches.join();
  int told_waiting = 0;
  for (int bench = 1; bench <= kBenches; ++bench) {
    const ProgramRun& run = runs[static_cast<std::size_t>(bench - 1)];
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_EQ(run.out, "waiting 0\n");
    EXPECT_EQ(run.err.find("was not saved"), std::string::npos) << run.err;
    if (run.err.find("not yet in the lab record") != std::string::npos) ++told_waiting;
    EXPECT_EQ(OutboxCount(bench), 0);
    ExpectEachOnce(bench, kPresses);
  }
  // The crash came while they pressed: presses did wait.
  EXPECT_GT(told_waiting, 0);
  EXPECT_EQ(Query("SELECT count(*) FROM titration.results"), kBenches * kPresses);
}

TEST_F(LabOutboxTest, ServerUnreachableForAHundredPressesThenBackGetsExactlyThose) {
  constexpr int kPresses = 100;
  std::string why;
  ASSERT_TRUE(cluster_->Stop("fast", &why)) << why;
  const ProgramRun offline = Press(1, kPresses, 0);
  const bool started = cluster_->StartAgain(&why);
  ASSERT_TRUE(started) << why;
  EXPECT_EQ(offline.status, 1) << offline.err;
  EXPECT_EQ(offline.out, "waiting 100\n");
  EXPECT_NE(offline.err.find("not yet in the lab record"), std::string::npos) << offline.err;
  EXPECT_EQ(OutboxCount(1), kPresses);
  EXPECT_EQ(Query("SELECT count(*) FROM titration.results"), 0);

  // The bench's next run sends them as it starts, with no press and no
  // time given to send them after.
  const ProgramRun back = Press(1, 0, 0);
  EXPECT_EQ(back.status, 0) << back.out << back.err;
  EXPECT_EQ(back.out, "waiting 0\n");
  EXPECT_EQ(OutboxCount(1), 0);
  ExpectEachOnce(1, kPresses);
  EXPECT_EQ(Query("SELECT count(*) FROM titration.results"), kPresses);
}

TEST_F(LabOutboxTest, AReadOnlyServerKeepsThePressesWaitingAndAddsTheNewOne) {
  std::string why;
  ASSERT_TRUE(cluster_->Stop("fast", &why)) << why;
  const ProgramRun offline = Press(1, 3, 0);
  ASSERT_TRUE(cluster_->StartAgain(&why)) << why;
  ASSERT_EQ(offline.out, "waiting 3\n") << offline.err;
  // As maintenance, a failover to a standby or a full disk look to a bench.
  history::pg::Connection superuser =
      history::pg::Connection::Open(Conninfo(std::string(TestCluster::kSuperuser)));
  ASSERT_TRUE(
      superuser.Execute("ALTER DATABASE " + database_ + " SET default_transaction_read_only = on")
          .ok());
  const ProgramRun read_only = Press(1, 1, 1, 3);
  EXPECT_EQ(read_only.status, 1) << read_only.err;
  EXPECT_EQ(read_only.out, "waiting 4\n") << read_only.err;
  EXPECT_EQ(read_only.err.find("refused"), std::string::npos) << read_only.err;
  EXPECT_EQ(read_only.err.find("was not saved"), std::string::npos) << read_only.err;
  EXPECT_NE(read_only.err.find("cannot take it now"), std::string::npos) << read_only.err;
  EXPECT_EQ(OutboxCount(1), 4);

  ASSERT_TRUE(
      superuser.Execute("ALTER DATABASE " + database_ + " RESET default_transaction_read_only")
          .ok());
  const ProgramRun back = Press(1, 0, 0);
  EXPECT_EQ(back.status, 0) << back.out << back.err;
  EXPECT_EQ(OutboxCount(1), 0);
  ExpectEachOnce(1, 4);
}

TEST_F(LabOutboxTest, ADamagedOutboxIsToldByNameAndLeftAsItIs) {
  std::string why;
  ASSERT_TRUE(cluster_->Stop("fast", &why)) << why;
  const ProgramRun offline = Press(1, 3, 0);
  ASSERT_TRUE(cluster_->StartAgain(&why)) << why;
  ASSERT_EQ(offline.out, "waiting 3\n") << offline.err;
  const fs::path file = Folder(1) / kOutboxName;
  const auto bytes = [&file] {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  {
    std::fstream damage(file, std::ios::binary | std::ios::in | std::ios::out);
    damage << "garbage-garbage-garbage-garbage";
  }
  const std::string damaged = bytes();

  const ProgramRun run = Press(1, 2, 1, 3);
  EXPECT_NE(run.err.find("cannot be read from " + file.string()), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("may not be sent"), std::string::npos) << run.err;
  // Told once, however often the program looked at it.
  EXPECT_EQ(run.err.find("cannot be read from", run.err.find("cannot be read from") + 1),
            std::string::npos)
      << run.err;
  // The new presses went to the server, which answers.
  EXPECT_EQ(Query("SELECT count(*) FROM titration.results WHERE content_hundredths >= 100003"), 2);
  EXPECT_EQ(bytes(), damaged);
}

TEST_F(LabOutboxTest, AnotherConnectionStringToTheSameRecordSendsThePressesWaiting) {
  std::string why;
  ASSERT_TRUE(cluster_->Stop("fast", &why)) << why;
  const ProgramRun offline = Press(1, 5, 0);
  ASSERT_TRUE(cluster_->StartAgain(&why)) << why;
  ASSERT_EQ(offline.out, "waiting 5\n") << offline.err;
  // As the README tells labs to add, and the keys in another order.
  const std::string same = "connect_timeout=5 " + Conninfo(Analyst(1));
  ASSERT_NE(history::OutboxKey(same), same);
  EXPECT_EQ(history::OutboxKey(same), history::OutboxKey(Conninfo(Analyst(1))));
  const ProgramRun back = PressWith(same, 1, 0, 0, 0);
  EXPECT_EQ(back.status, 0) << back.out << back.err;
  EXPECT_EQ(back.out, "waiting 0\n") << back.err;
  EXPECT_EQ(OutboxCount(1), 0);
  ExpectEachOnce(1, 5);
}

TEST_F(LabOutboxTest, PressesKeptUnderTheirTextAreSentAndAnotherRecordsAreTold) {
  // As an earlier version kept them: under the connection string's text.
  // Another record's (another database here) wait on, told.
  const std::string other_database = "host=" + cluster_->folder().string() +
                                     " port=" + std::to_string(cluster_->port()) +
                                     " dbname=elsewhere user=" + Analyst(1);
  std::string why;
  {
    std::unique_ptr<history::Outbox> old_key =
        history::Outbox::Open(Folder(1) / kOutboxName, Conninfo(Analyst(1)), &why);
    std::unique_ptr<history::Outbox> other =
        history::Outbox::Open(Folder(1) / kOutboxName, other_database, &why);
    ASSERT_TRUE(old_key && other) << why;
    for (int n = 0; n < 3; ++n) {
      char uuid[40];
      std::snprintf(uuid, sizeof uuid, "00000000-0000-4000-8000-%012d", n);
      const history::NewResult result{
          "2027-01-02 10:00:00", "Eu", "0.5", "10", "10", 100000 + n, uuid};
      ASSERT_TRUE(old_key->Keep(result, &why)) << why;
      if (n == 0) {
        ASSERT_TRUE(other->Keep(result, &why)) << why;
      }
    }
  }
  const ProgramRun run = Press(1, 1, 5, 3);
  EXPECT_EQ(run.status, 0) << run.out << run.err;
  EXPECT_EQ(run.out, "waiting 0\n") << run.err;
  ExpectEachOnce(1, 4);
  EXPECT_NE(run.err.find("another lab record"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("1 for " + history::OutboxKey(other_database)), std::string::npos)
      << run.err;
  std::unique_ptr<history::Outbox> other =
      history::Outbox::Open(Folder(1) / kOutboxName, other_database, &why);
  ASSERT_TRUE(other) << why;
  EXPECT_EQ(other->Count(), 1);
}

TEST_F(LabOutboxTest, AFullOutboxDiskSendsNewPressesToTheServerThatAnswers) {
  // The bench's folder on a small disk of its own.
  const fs::path folder = Folder(1);
  const ProgramRun mounted =
      RunProgram({"mount", "-t", "tmpfs", "-o", "size=256k", "tmpfs", folder.string()});
  if (mounted.status != 0) GTEST_SKIP() << "no tmpfs to fill: " << mounted.err;
  struct Unmount {
    fs::path folder;
    ~Unmount() { RunProgram({"umount", folder.string()}); }
  } unmount{folder};
  std::string why;
  ASSERT_TRUE(cluster_->Stop("fast", &why)) << why;
  const ProgramRun offline = Press(1, 3, 0);
  ASSERT_TRUE(cluster_->StartAgain(&why)) << why;
  ASSERT_EQ(offline.out, "waiting 3\n") << offline.err;
  RunProgram({"dd", "if=/dev/zero", "of=" + (folder / "filler").string(), "bs=4k"});

  // The three go, though the outbox cannot let go of them, and so do the
  // new presses, in the order pressed.
  const ProgramRun full = Press(1, 2, 2, 3);
  EXPECT_EQ(full.status, 0) << full.out << full.err;
  EXPECT_EQ(full.out, "waiting 0\n") << full.err;
  EXPECT_EQ(full.err.find("was not saved"), std::string::npos) << full.err;
  EXPECT_EQ(full.err.find("cannot be reached"), std::string::npos) << full.err;
  ExpectEachOnce(1, 5);
  // Still in the file, which could not be written.
  EXPECT_EQ(OutboxCount(1), 3);

  // Room again: the next run lets go of them, sending none twice.
  fs::remove(folder / "filler");
  const ProgramRun room = Press(1, 0, 0);
  EXPECT_EQ(room.status, 0) << room.out << room.err;
  EXPECT_EQ(OutboxCount(1), 0);
  ExpectEachOnce(1, 5);
}

TEST_F(LabOutboxTest, APasswordChangedWhileABenchPressesIsReadAgainFromPgpass) {
  const std::string role = Analyst(2);
  const fs::path pgpass = folder_ / "pgpass";
  const auto write_pgpass = [&](const std::string& password) {
    std::ofstream(pgpass, std::ios::trunc) << "*:*:*:" << role << ":" << password << "\n";
    fs::permissions(pgpass, fs::perms::owner_read | fs::perms::owner_write);
  };
  write_pgpass("pw-old");
  ASSERT_TRUE(AskPasswordOf(role, "pw-old"));
  setenv("PGPASSFILE", pgpass.c_str(), 1);
  const long long failures = PasswordFailuresOf(role);
  constexpr int kPresses = 2000;
  ProgramRun run;
  std::thread bench([&] { run = Press(2, kPresses, 30); });
  while (Query("SELECT count(*) FROM titration.results") < kPresses / 10) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  // The lab gives the bench its new password, then changes it on the
  // server and ends the sessions that logged in with the old one.
  write_pgpass("pw-new");
  EXPECT_TRUE(SetPassword(role, "pw-new"));
  EndSessionsOf(role);
  bench.join();
  unsetenv("PGPASSFILE");
  EXPECT_EQ(run.status, 0) << run.out << run.err;
  EXPECT_EQ(run.out, "waiting 0\n") << run.err;
  ExpectEachOnce(2, kPresses);
  // The old password was never tried on the server again.
  EXPECT_EQ(PasswordFailuresOf(role), failures);
}

TEST_F(LabOutboxTest, APasswordTheServerNoLongerTakesIsToldAsSuchAndTriedOnce) {
  const std::string role = Analyst(2);
  ASSERT_TRUE(AskPasswordOf(role, "pw-old"));
  history::PgStore::Opening opening = history::PgStore::Open(Conninfo(role), "pw-old");
  ASSERT_TRUE(opening.store) << opening.error->message;
  history::PgStore& store = *opening.store;
  ASSERT_TRUE(SetPassword(role, "pw-new"));
  EndSessionsOf(role);
  const long long failures = PasswordFailuresOf(role);
  const auto press = [](int n) {
    char uuid[40];
    std::snprintf(uuid, sizeof uuid, "00000000-0000-4000-8000-%012d", n);
    return history::NewResult{"2027-01-02 10:00:00", "Eu", "0.5", "10", "10", 200000 + n, uuid};
  };
  EXPECT_FALSE(store.Insert(press(0)));
  EXPECT_EQ(store.last_sqlstate(), history::pg::kPasswordRefused);
  // Not tried again: the same answer, and the server asked no more.
  EXPECT_FALSE(store.Insert(press(1)));
  EXPECT_EQ(store.last_sqlstate(), history::pg::kPasswordRefused);
  EXPECT_EQ(PasswordFailuresOf(role), failures + 1);
  // A press waits for it, it is not refused by the record.
  EXPECT_FALSE(history::RefusedByTheRecord(store.last_sqlstate()));

  EXPECT_TRUE(store.Reconnect("pw-wrong"));
  EXPECT_EQ(PasswordFailuresOf(role), failures + 2);
  EXPECT_EQ(store.Reconnect("pw-new"), std::nullopt);
  EXPECT_TRUE(store.Insert(press(2)));
  EXPECT_EQ(Query("SELECT count(*) FROM titration.results"), 1);
}

// SendWaiting on the Store, by the kind of each failure.
class SendWaitingTest : public LabOutboxTest {
 protected:
  void SetUp() override {
    LabOutboxTest::SetUp();
    std::string why;
    outbox_ = history::Outbox::Open(Folder(1) / kOutboxName, Conninfo(Analyst(1)), &why);
    ASSERT_TRUE(outbox_) << why;
    history::PgStore::Opening opening = history::PgStore::Open(Conninfo(Analyst(1)));
    ASSERT_TRUE(opening.store) << opening.error->message;
    store_ = std::move(opening.store);
  }

  static history::NewResult Result(int n, std::string element = "Eu") {
    char uuid[40];
    std::snprintf(uuid, sizeof uuid, "00000000-0000-4000-8000-%012d", n);
    return {"2027-01-02 10:00:00", std::move(element), "0.5", "10", "10", 1500 + n, uuid};
  }

  std::unique_ptr<history::Outbox> outbox_;
  std::unique_ptr<history::PgStore> store_;
};

TEST(RefusedByTheRecord, ByTheClassOfTheSqlstate) {
  // Out of reach, or the server cannot take it now: the press waits.
  for (const char* waits :
       {"", "08001", "08006", "25006", "28P01", "40001", "40P01", "53100", "53200", "53300",
        "55P03", "57014", "57P01", "57P02", "57P03", "58030", "XX000"}) {
    EXPECT_FALSE(history::RefusedByTheRecord(waits)) << waits;
  }
  // The record's own rules: the answer will not change.
  for (const char* refused : {"23505", "23514", "42501", "TR001", "TR026", "22021", "22023",
                              "P0001", "P0002", "40002", "54000"}) {
    EXPECT_TRUE(history::RefusedByTheRecord(refused)) << refused;
  }
}

TEST_F(SendWaitingTest, ARefusedPressLeavesTheOutboxAndTheOthersAreRecorded) {
  std::string why;
  // The server refuses an empty element (a check of its own).
  for (const history::NewResult& result : {Result(1), Result(2, ""), Result(3)}) {
    ASSERT_TRUE(outbox_->Keep(result, &why)) << why;
  }
  const history::Sending sending = history::SendWaiting(*outbox_, *store_);
  EXPECT_FALSE(sending.stopped);
  EXPECT_EQ(sending.recorded, 2u);
  ASSERT_EQ(sending.refused.size(), 1u);
  EXPECT_EQ(sending.refused[0].result, Result(2, ""));
  EXPECT_NE(sending.refused[0].why.find("check"), std::string::npos) << sending.refused[0].why;
  EXPECT_EQ(outbox_->Count(), 0);
  EXPECT_EQ(Query("SELECT count(*) FROM titration.results"), 2);
}

TEST_F(SendWaitingTest, APressTheServerHasAlreadyIsNotRecordedTwice) {
  // Its answer was lost: it committed, the bench never heard.
  ASSERT_TRUE(store_->Insert(Result(1)));
  std::string why;
  ASSERT_TRUE(outbox_->Keep(Result(1), &why)) << why;
  ASSERT_TRUE(outbox_->Keep(Result(1), &why)) << why;  // kept once however often
  ASSERT_EQ(outbox_->Count(), 1);
  const history::Sending sending = history::SendWaiting(*outbox_, *store_);
  EXPECT_EQ(sending.recorded, 1u);
  EXPECT_TRUE(sending.refused.empty());
  EXPECT_EQ(outbox_->Count(), 0);
  EXPECT_EQ(Query("SELECT count(*) FROM titration.results"), 1);
}

TEST_F(SendWaitingTest, AServerThatCannotBeReachedKeepsThemAllUntilItAnswers) {
  std::string why;
  for (int n = 1; n <= 3; ++n) ASSERT_TRUE(outbox_->Keep(Result(n), &why)) << why;
  ASSERT_TRUE(cluster_->Stop("immediate", &why)) << why;
  const history::Sending lost = history::SendWaiting(*outbox_, *store_);
  ASSERT_TRUE(cluster_->StartAgain(&why)) << why;
  EXPECT_TRUE(lost.stopped);
  EXPECT_FALSE(lost.why.empty());
  EXPECT_EQ(lost.recorded, 0u);
  EXPECT_TRUE(lost.refused.empty());
  EXPECT_EQ(outbox_->Count(), 3);

  // The same store, its connection made again.
  const history::Sending sent = history::SendWaiting(*outbox_, *store_);
  EXPECT_FALSE(sent.stopped);
  EXPECT_EQ(sent.recorded, 3u);
  EXPECT_EQ(outbox_->Count(), 0);
  EXPECT_EQ(Query("SELECT count(*) FROM titration.results"), 3);
}

// The server answers but cannot take a press now: each state, put on by the
// superuser, leaves every press waiting, and once it is lifted they go.
struct PassingState {
  const char* name;
  const char* sqlstate;
  const char* on;  // run as the superuser on the test's database; %s its name
  const char* off;
  bool locked;  // the superuser holds the results table meanwhile
};

TEST_F(SendWaitingTest, AServerThatCannotTakeThemNowKeepsThemAllUntilItCan) {
  const PassingState states[] = {
      {"read-only", "25006", "ALTER DATABASE %s SET default_transaction_read_only = on",
       "ALTER DATABASE %s RESET default_transaction_read_only", false},
      {"lock timeout", "55P03", "ALTER ROLE bench1 IN DATABASE %s SET lock_timeout = '200ms'",
       "ALTER ROLE bench1 IN DATABASE %s RESET lock_timeout", true},
      {"statement cancelled", "57014",
       "ALTER ROLE bench1 IN DATABASE %s SET statement_timeout = '200ms'",
       "ALTER ROLE bench1 IN DATABASE %s RESET statement_timeout", true},
  };
  std::string why;
  int n = 0;
  for (const PassingState& state : states) {
    SCOPED_TRACE(state.name);
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(outbox_->Keep(Result(++n), &why)) << why;
    const auto on_database = [&](const char* sql) {
      char text[200];
      std::snprintf(text, sizeof text, sql, database_.c_str());
      return std::string(text);
    };
    history::pg::Connection superuser =
        history::pg::Connection::Open(Conninfo(std::string(TestCluster::kSuperuser)));
    ASSERT_TRUE(superuser.ok());
    ASSERT_TRUE(superuser.Execute(on_database(state.on)).ok());
    if (state.locked) {
      ASSERT_TRUE(superuser.Execute("BEGIN").ok());
      ASSERT_TRUE(superuser.Execute("LOCK TABLE titration.results IN ACCESS EXCLUSIVE MODE").ok());
    }
    // A new session takes the setting.
    history::PgStore::Opening opening = history::PgStore::Open(Conninfo(Analyst(1)));
    ASSERT_TRUE(opening.store) << opening.error->message;
    const history::Sending held = history::SendWaiting(*outbox_, *opening.store);
    if (state.locked) {
      ASSERT_TRUE(superuser.Execute("ROLLBACK").ok());
    }
    ASSERT_TRUE(superuser.Execute(on_database(state.off)).ok());
    EXPECT_TRUE(held.stopped);
    EXPECT_EQ(held.sqlstate, state.sqlstate) << held.why;
    EXPECT_TRUE(held.refused.empty());
    EXPECT_EQ(outbox_->Count(), 3);

    opening = history::PgStore::Open(Conninfo(Analyst(1)));
    ASSERT_TRUE(opening.store) << opening.error->message;
    const history::Sending sent = history::SendWaiting(*outbox_, *opening.store);
    EXPECT_FALSE(sent.stopped) << sent.why;
    EXPECT_EQ(sent.recorded, 3u);
    EXPECT_EQ(outbox_->Count(), 0);
  }
  EXPECT_EQ(Query("SELECT count(*) FROM titration.results"), n);
}

TEST_F(SendWaitingTest, EachRecordsPressesWaitApart) {
  std::string why;
  ASSERT_TRUE(outbox_->Keep(Result(1), &why)) << why;
  // The same file, another lab's record: its presses are not these.
  std::unique_ptr<history::Outbox> other =
      history::Outbox::Open(Folder(1) / kOutboxName, Conninfo(Analyst(2)), &why);
  ASSERT_TRUE(other) << why;
  EXPECT_EQ(other->Count(), 0);
  EXPECT_TRUE(other->Waiting(10).empty());
  EXPECT_EQ(outbox_->Waiting(10), std::vector<history::NewResult>{Result(1)});
}

}  // namespace
