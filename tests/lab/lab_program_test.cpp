/*
 * Runs titration-lab through Lab() and judges each run by its exit status, its two output streams
 * and, where the server should have changed, by what a superuser connection then reads from the
 * catalogs and the titration tables. The tests that need a schema each work in a database of their
 * own on the one shared cluster, so a schema altered by one does not reach another. Roles are
 * different: PostgreSQL keeps them for the whole cluster, so alice is the same role in every
 * database. The statuses expected are 0 for success, 2 when the server or its schema refuses, 64
 * for a wrong command line and 69 for no connection.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "history/lab_schema.h"
#include "tests/lab/lab_fixture.h"

// titration-lab run as a real program against the test's own cluster.
namespace lab_test {
namespace {

using history::pg::Connection;
using history::pg::Result;

// Gives the first column of the first row as text. A failed statement marks the test failed but
// does not stop it, and yields an empty string, so the caller's comparison still runs and shows
// what it expected.
std::string Scalar(Connection& connection, const std::string& sql,
                   std::initializer_list<history::pg::Param> params = {}) {
  const Result result = connection.Execute(sql, params);
  // The streamed message is evaluated only when the expectation fails, so error() is not followed
  // on a good result.
  EXPECT_TRUE(result.ok()) << sql << ": " << result.error()->message;
  return result.ok() ? std::string(result.Text(0, 0)) : std::string();
}

// What the schema consists of, to compare before and after a second init.
std::string SchemaShape(Connection& connection) {
  // Leaves out internal triggers, which PostgreSQL makes itself for constraints such as foreign
  // keys. The applied_at times are part of the text, so a migration recorded anew would change it
  // even with every count equal; ordering by version keeps two readings comparable.
  return Scalar(
      connection,
      "SELECT (SELECT count(*) FROM pg_proc p JOIN pg_namespace n ON n.oid = p.pronamespace"
      "  WHERE n.nspname = 'titration') || ' functions, ' ||"
      " (SELECT count(*) FROM pg_trigger t JOIN pg_class c ON c.oid = t.tgrelid"
      "  JOIN pg_namespace n ON n.oid = c.relnamespace WHERE n.nspname = 'titration'"
      "  AND NOT t.tgisinternal) || ' triggers, ' ||"
      " (SELECT count(*) FROM pg_policies WHERE schemaname = 'titration') || ' policies, ' ||"
      " (SELECT count(*) FROM pg_indexes WHERE schemaname = 'titration') || ' indexes, ' ||"
      " (SELECT string_agg(version || '@' || applied_at, ',' ORDER BY version)"
      "  FROM titration.schema_migrations)");
}

TEST(LabProgram, InitTwiceAppliesEverythingOnceAndChangesNothingTheSecondTime) {
  std::string why;
  ASSERT_TRUE(SharedCluster().CreateDatabase("lab_twice", &why)) << why;
  const std::string conninfo = Conninfo(TestCluster::kSuperuser, "lab_twice");
  const std::size_t migrations = history::lab_schema::Migrations().size();
  // With an empty list the loops below would pass having checked nothing, and Migrations()[0]
  // would not exist.
  ASSERT_GE(migrations, 1u);

  const ProgramRun first = Lab({"init", conninfo});
  ASSERT_EQ(first.status, 0) << first.err;
  for (const auto& migration : history::lab_schema::Migrations()) {
    // The newline is part of the match, so a version that is only the start of a longer one is not
    // accepted.
    EXPECT_NE(first.out.find("applied " + std::string(migration.version) + "\n"), std::string::npos)
        << first.out;
  }
  EXPECT_EQ(first.err, "") << "notices of a first run stay off standard error";
  Connection connection = Superuser("lab_twice");
  const std::string shape = SchemaShape(connection);
  EXPECT_EQ(Scalar(connection, "SELECT count(*) FROM titration.schema_migrations"),
            std::to_string(migrations));

  const ProgramRun second = Lab({"init", conninfo});
  ASSERT_EQ(second.status, 0) << second.err;
  EXPECT_EQ(second.out, "the schema is up to date: " + std::to_string(migrations) +
                            " migrations, 0 applied now\n");
  EXPECT_EQ(SchemaShape(connection), shape);

  // Every file also runs again as it is, as a DBA applying them by hand would.
  for (const auto& migration : history::lab_schema::Migrations()) {
    // Each script gets its own transaction, ended either way at the bottom of the loop; a failed
    // one is rolled back so that the next BEGIN does not land in an aborted transaction.
    ASSERT_TRUE(connection.Execute("BEGIN").ok());
    const Result again = connection.ExecuteScript(migration.sql);
    EXPECT_TRUE(again.ok()) << migration.version << ": " << again.error()->message;
    connection.Execute(again.ok() ? "COMMIT" : "ROLLBACK");
  }
  EXPECT_EQ(SchemaShape(connection), shape);

  // A file applied with other content is not taken for the same migration.
  ASSERT_TRUE(connection
                  .Execute("UPDATE titration.schema_migrations SET sha256 = 'x' WHERE version = $1",
                           {history::lab_schema::Migrations()[0].version})
                  .ok());
  const ProgramRun changed = Lab({"init", conninfo});
  EXPECT_EQ(changed.status, 2);
  EXPECT_NE(changed.err.find("TR002"), std::string::npos) << changed.err;
}

TEST(LabProgram, TwoInitsAtOnceTakeTurns) {
  std::string why;
  ASSERT_TRUE(SharedCluster().CreateDatabase("lab_race", &why)) << why;
  const std::string conninfo = Conninfo(TestCluster::kSuperuser, "lab_race");
  ProgramRun runs[2];
  // Each thread writes its own element of runs, and neither is read before the join. No ASSERT may
  // stand between here and the join: it would return from the test and destroy a thread still
  // joinable, which ends the process.
  std::thread other([&] { runs[1] = Lab({"init", conninfo}); });
  runs[0] = Lab({"init", conninfo});
  other.join();
  std::size_t applied = 0;
  for (const ProgramRun& run : runs) {
    EXPECT_EQ(run.status, 0) << run.err;
    std::istringstream lines(run.out);
    for (std::string line; std::getline(lines, line);) {
      if (line.starts_with("applied ")) ++applied;
    }
  }
  // The sum over both runs is what counts, not who did the work: with three migrations, 3 and 0 or
  // 2 and 1 would pass, while 3 and 3 would mean each was applied twice.
  EXPECT_EQ(applied, history::lab_schema::Migrations().size()) << runs[0].out << runs[1].out;
}

TEST(LabProgram, AddPersonMakesTheRoleItsGroupAndItsNameWithAnyRoleName) {
  SetUpLab("lab_people");
  Connection connection = Superuser("lab_people");
  // The last two booleans run together, analyst first and then reviewer: "truefalse" is an analyst
  // who is no reviewer, "falsetrue" the reverse.
  EXPECT_EQ(Scalar(connection,
                   "SELECT string_agg(p.role_name || '=' || p.full_name || ':' || r.rolcanlogin"
                   " || ':' || pg_has_role(p.role_name, 'titration_analyst', 'MEMBER')"
                   " || pg_has_role(p.role_name, 'titration_reviewer', 'MEMBER'), ','"
                   " ORDER BY p.role_name) FROM titration.people p"
                   " JOIN pg_roles r ON r.rolname = p.role_name"),
            "alice=Alice Analyst:true:truefalse,bob=Bob Analyst:true:truefalse,"
            "rita=Rita Reviewer:true:falsetrue");

  // A name SQL would read as more SQL is made as it is, and nothing else.
  const std::string odd = "o'brien\"; DROP ROLE alice; --";
  const ProgramRun added = Lab({"add-person", Conninfo(TestCluster::kSuperuser, "lab_people"), odd,
                                "Pat O'Brien", "--admin"});
  ASSERT_EQ(added.status, 0) << added.err;
  // Two rows mean both that alice survived and that the odd name exists, letter for letter, as a
  // member of titration_admin; losing either gives 1.
  EXPECT_EQ(Scalar(connection,
                   "SELECT count(*) FROM pg_roles WHERE rolname IN ($1, 'alice')"
                   " AND (rolname = 'alice' OR pg_has_role(rolname, 'titration_admin', 'MEMBER'))",
                   {odd}),
            "2");

  // An existing role joins another group and keeps one row of people.
  const ProgramRun again = Lab({"add-person", Conninfo(TestCluster::kSuperuser, "lab_people"),
                                "alice", "Alice A. Analyst", "--reviewer"});
  ASSERT_EQ(again.status, 0) << again.err;
  EXPECT_EQ(again.out, "the role existed: alice, Alice A. Analyst, in titration_reviewer\n");
  EXPECT_EQ(Scalar(connection,
                   "SELECT full_name || ':' || pg_has_role('alice', 'titration_reviewer', 'MEMBER')"
                   " FROM titration.people WHERE role_name = 'alice'"),
            "Alice A. Analyst:true");
  // Takes only the newest entry about alice, so earlier ones do not matter.
  EXPECT_EQ(Scalar(connection,
                   "SELECT old_value || ' -> ' || new_value FROM titration.audit"
                   " WHERE what = 'person' AND person = 'alice' ORDER BY seq DESC LIMIT 1"),
            "Alice Analyst -> Alice A. Analyst");

  // The server refuses what it must: a group's name as a person, a name too
  // long to keep whole, a person made by an analyst.
  for (const auto& [who, role] :
       {std::pair{TestCluster::kSuperuser, std::string("titration_admin")},
        std::pair{TestCluster::kSuperuser, std::string(64, 'x')},
        std::pair{std::string_view("bob"), std::string("eve")}}) {
    // PostgreSQL keeps 63 bytes of a name, so 64 is the shortest length it would cut.
    const ProgramRun refused =
        Lab({"add-person", Conninfo(who, "lab_people"), role, "Someone", "--analyst"});
    EXPECT_EQ(refused.status, 2) << role << ": " << refused.out;
    EXPECT_NE(refused.err.find("SQLSTATE"), std::string::npos) << refused.err;
  }
  // The refusal must leave no role behind either, anywhere in the cluster.
  EXPECT_EQ(Scalar(connection, "SELECT count(*) FROM pg_roles WHERE rolname = 'eve'"), "0");
}

// A server whose list of people has two roles under one full name already
// (made round the rules here) is not silently taken in by the migration
// that makes full names one person's: it fails naming the name and both
// roles, and the list is left as it was for the lab to sort out.
TEST(LabProgram, TheFullNamesMigrationNamesTheNamesSharedAlready) {
  SetUpLab("lab_shared_names");
  Connection connection = Superuser("lab_shared_names");
  std::string_view migration;
  for (const history::lab_schema::Migration& m : history::lab_schema::Migrations()) {
    if (m.version == "019_unique_full_names") migration = m.sql;
  }
  // Guards against the migration being renamed: an empty script would otherwise be run below.
  ASSERT_FALSE(migration.empty());
  for (const char* step :
       {"DROP INDEX titration.people_full_name_once", "SET session_replication_role = replica",
        "INSERT INTO titration.people (role_name, full_name) VALUES ('bob_two', ' bob analyst')",
        "SET session_replication_role = DEFAULT"}) {
    // The index has to go before the insert, and the replica setting keeps ordinary triggers from
    // firing on it. That setting lasts for the session, so it is put back before the migration
    // runs on this same connection. ' bob analyst' differs from "Bob Analyst" in case and a
    // leading space, yet must count as the same name.
    const Result done = connection.Execute(step);
    ASSERT_TRUE(done.ok()) << step << ": " << done.error()->message;
  }
  const Result again = connection.ExecuteScript(migration);
  ASSERT_FALSE(again.ok());
  EXPECT_EQ(again.error()->sqlstate, "23505");
  EXPECT_NE(again.error()->message.find("(bob, bob_two)"), std::string::npos)
      << again.error()->message;
  // Alice, bob and rita from the setup, plus bob_two: the failed migration removed and merged
  // nothing.
  EXPECT_EQ(Scalar(connection, "SELECT count(*) FROM titration.people"), "4");
}

TEST(LabProgram, UsageErrorsExit64AndAServerOutOfReach69) {
  const std::vector<std::vector<std::string>> usages = {
      {},
      {"bogus"},
      {"init"},
      {"init", "dbname=a", "dbname=b"},
      {"verify", "--all"},
      {"add-person", "dbname=a", "anna", "Anna"},
      {"add-person", "dbname=a", "anna", "--analyst"},
      {"add-person", "dbname=a", "anna", "Anna", "--analyst", "--admin"},
      {"add-person", "dbname=a", "anna", "Anna", "--auditor"},
      {"add-person", "dbname=a", "", "Anna", "--analyst"},
      {"add-person", "dbname=a", "anna", " ", "--analyst"},
      {"--version", "extra"},
  };
  for (const auto& args : usages) {
    const ProgramRun run = Lab(args);
    EXPECT_EQ(run.status, 64) << testing::PrintToString(args);
    // rfind from position 0 can match only at the start, so this tests a prefix.
    EXPECT_EQ(run.err.rfind("titration-lab: ", 0), 0u) << run.err;
    EXPECT_NE(run.err.find("Usage: titration-lab init CONNINFO"), std::string::npos);
    EXPECT_EQ(run.out, "");
  }
  const ProgramRun help = Lab({"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.out.rfind("Usage: titration-lab init CONNINFO", 0), 0u);
  // libpq takes a host beginning with a slash as a socket directory. The cluster's folder has no
  // socket for port 1, so the connection fails without touching a network.
  const ProgramRun unreachable =
      Lab({"verify", "host=" + SharedCluster().folder().string() + " port=1 dbname=x"});
  EXPECT_EQ(unreachable.status, 69);
  EXPECT_NE(unreachable.err.find("cannot connect"), std::string::npos) << unreachable.err;
}

}  // namespace
}  // namespace lab_test
