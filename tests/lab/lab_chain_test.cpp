/*
 * Checks from the outside that the lab program's verify command accepts an honest audit trail and
 * names the first thing wrong in a spoiled one. The first test builds a fresh database for each
 * kind of tampering, verifies it clean, spoils it as superuser and verifies it again. The second
 * lets several threads write to one database at once, then compares verify's verdict with counts
 * read straight from the tables. Both depend on the exact number of audit rows, so a change to
 * what a setup, press or label records changes the expected texts.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <thread>
#include <vector>

#include "tests/lab/lab_fixture.h"

// The audit trail's hash chain: written in turns by concurrent writers,
// and any single tampering by the superuser, with the trail or with a
// result, named by titration-lab verify.
namespace lab_test {
namespace {

using history::pg::Connection;
using history::pg::Result;

// A trail of 3 person rows and, for 3 results, an insert and a label.
void FillTrail(const std::string& database) {
  // One connection writes everything in turn, so the row numbers are fixed: the pass with n = 1
  // makes result 2, its insert as row 6 and its label S1 as row 7. The tampering cases address
  // rows by these numbers.
  Connection alice = As("alice", database);
  for (int n = 0; n < 3; ++n) {
    const std::string id = Press(alice, n);
    ASSERT_TRUE(
        alice.Execute("SELECT titration.set_label($1::bigint, $2)", {id, "S" + std::to_string(n)})
            .ok());
  }
}

// The superuser's way round the triggers, which a hash chain must catch.
void Tamper(const std::string& database, const std::string& sql) {
  Connection connection = Superuser(database);
  // The setting belongs to the session, so the script must run on this same connection. In the
  // replica role ordinary triggers do not fire.
  ASSERT_TRUE(connection.Execute("SET session_replication_role = replica").ok());
  const Result result = connection.ExecuteScript(sql);
  ASSERT_TRUE(result.ok()) << sql << ": " << result.error()->message;
  // An UPDATE or DELETE that matches no row still succeeds in SQL; without this check a wrong seq
  // or id would look like tampering that verify missed.
  ASSERT_GE(result.affected_rows(), 1) << sql;
}

TEST(LabChain, VerifyNamesTheFirstRowThatDoesNotFit) {
  // The name also ends the database's name, so it must be unique among the cases.
  struct Case {
    std::string name;
    std::string tampering;
    std::string named;  // what verify must say first
  };
  // Rows 1 to 3 are people, 4 to 9 alternately a result's insert and label;
  // the results are 1 to 3.
  const Case cases[] = {
      {"changed", "UPDATE titration.audit SET new_value = 'S9' WHERE seq = 5",
       "audit row 5 does not fit: its content does not give its hash"},
      {"changed_time", "UPDATE titration.audit SET at = at - interval '1 day' WHERE seq = 2",
       "audit row 2 does not fit: its content does not give its hash"},
      {"rehashed",
       "UPDATE titration.audit SET reason = 'why not',"
       " hash = titration.audit_hash(seq, at, who, what, result_id, person, old_value, new_value,"
       " 'why not', previous_hash) WHERE seq = 7",
       "audit row 8 does not fit: its previous hash is not the hash of row 7"},
      {"removed", "DELETE FROM titration.audit WHERE seq = 6",
       "audit row 7 does not fit: it follows row 5"},
      {"cut_off", "DELETE FROM titration.audit WHERE seq = 9",
       "audit row 9 does not fit: the head names it, but the trail ends at row 8"},
      {"content", "UPDATE titration.results SET content_hundredths = 1 WHERE id = 2",
       "result 2 does not match its audit trail: its fields or content are not those its insert"},
      {"field", "UPDATE titration.results SET volume_x = '10.0' WHERE id = 3",
       "result 3 does not match its audit trail: its fields or content"},
      {"origin", "UPDATE titration.results SET origin = 'web' WHERE id = 2",
       "result 2 does not match its audit trail: its fields or content"},
      {"label", "UPDATE titration.results SET label = 'S9' WHERE id = 3",
       "result 3 does not match its audit trail: its label is not the one its trail ends with"},
      {"deleted", "UPDATE titration.results SET deleted_at = now() WHERE id = 1",
       "result 1 does not match its audit trail: it is not deleted or live as its trail says"},
      {"result_removed", "DELETE FROM titration.results WHERE id = 2",
       "result 2 does not match its audit trail: its trail records it, but the result is gone"},
  };
  for (const Case& c : cases) {
    const std::string database = "lab_chain_" + c.name;
    SetUpLab(database);
    FillTrail(database);
    // Verifying before the tampering shows that the later complaint comes from it alone. The 9
    // rows are 3 people plus 2 for each of 3 results.
    const ProgramRun clean = Lab({"verify", Conninfo("bob", database)});
    ASSERT_EQ(clean.status, 0) << c.name << ": " << clean.out << clean.err;
    EXPECT_EQ(clean.out, "the audit trail fits: 9 rows, up to its head; 3 results match it\n");

    Tamper(database, c.tampering);
    const ProgramRun verify = Lab({"verify", Conninfo(TestCluster::kSuperuser, database)});
    EXPECT_EQ(verify.status, 1) << c.name << ": " << verify.out << verify.err;
    // Searching backwards from position 0 can match only at the start, so this is a prefix test,
    // and the expected text may stop short of the whole message.
    EXPECT_EQ(verify.out.rfind(c.named, 0), 0u) << c.name << ": " << verify.out;
  }
}

TEST(LabChain, ConcurrentWritersChainEveryRowOntoTheOneBefore) {
  const std::string database = "lab_chain_concurrent";
  SetUpLab(database);
  constexpr int kWriters = 8;
  constexpr int kPresses = 40;
  std::vector<std::thread> writers;
  // Sized before the threads start, with one slot for each writer, so they need no lock. The slots
  // are read only after the joins.
  std::vector<std::string> failures(kWriters);
  for (int w = 0; w < kWriters; ++w) {
    writers.emplace_back([&, w] {
      Connection connection = As(w % 2 ? "bob" : "alice", database);
      for (int n = 0; n < kPresses; ++n) {
        // Keeps the writers' numbers apart: writer 0 uses 1000 to 1039, writer 7 uses 8000 to
        // 8039.
        const std::string id = Press(connection, 1000 * (w + 1) + n);
        const Result labelled = connection.Execute("SELECT titration.set_label($1::bigint, $2)",
                                                   {id, "W" + std::to_string(w)});
        if (!labelled.ok()) failures[static_cast<std::size_t>(w)] = labelled.error()->message;
      }
    });
  }
  for (std::thread& writer : writers) writer.join();
  for (const std::string& failure : failures) EXPECT_EQ(failure, "");

  const ProgramRun verify = Lab({"verify", Conninfo("rita", database)});
  EXPECT_EQ(verify.status, 0) << verify.out << verify.err;
  // 3 people plus an insert and a label for each of 8 * 40 = 320 presses: 643 rows.
  const int rows = 3 + 2 * kWriters * kPresses;
  EXPECT_EQ(verify.out, "the audit trail fits: " + std::to_string(rows) +
                            " rows, up to its head; " + std::to_string(kWriters * kPresses) +
                            " results match it\n");
  Connection connection = Superuser(database);
  // As many distinct previous hashes as rows means that no two writers read the same head.
  // DISTINCT skips nulls, so the first row must hold a previous hash too. A highest seq equal to
  // the row count shows numbering without gaps.
  const Result counts = connection.Execute(
      "SELECT count(*), count(DISTINCT previous_hash), max(seq),"
      " (SELECT count(*) FROM titration.results),"
      " (SELECT all_results || ' ' || live_results FROM titration.result_counts)"
      " FROM titration.audit");
  ASSERT_TRUE(counts.ok());
  EXPECT_EQ(counts.Text(0, 0), std::to_string(rows));
  EXPECT_EQ(counts.Text(0, 1), std::to_string(rows)) << "no two rows chained onto one";
  EXPECT_EQ(counts.Text(0, 2), std::to_string(rows));
  EXPECT_EQ(counts.Text(0, 3), std::to_string(kWriters * kPresses));
  // The count the server keeps, as the writers in turn left it.
  EXPECT_EQ(counts.Text(0, 4),
            std::to_string(kWriters * kPresses) + " " + std::to_string(kWriters * kPresses));
}

}  // namespace
}  // namespace lab_test
