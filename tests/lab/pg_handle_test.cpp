/*
 * Runs the connection and result wrappers against a live PostgreSQL server, covering parameters,
 * errors, prepared statements, scripts, lost connections and notifications. Each test opens its
 * own superuser sessions on the shared cluster, and what it creates is temporary or bound to the
 * session, so the tests leave nothing for one another. Failures are read from the returned result
 * or connection as an SQLSTATE and a message.
 */
#include "history/pg_handle.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "tests/lab/shared_cluster.h"

// The libpq wrappers against a real server of the test's own.
namespace history::pg {
namespace {

using lab_test::SharedCluster;
using lab_test::TestCluster;
using namespace std::chrono_literals;

// The expectation only records a failure and the connection is returned regardless, so a server
// that is down shows up here first with its message.
Connection Superuser() {
  Connection connection =
      Connection::Open(SharedCluster().SocketConninfo(TestCluster::kSuperuser, "postgres"));
  EXPECT_TRUE(connection.ok()) << connection.error()->message;
  return connection;
}

TEST(PgHandle, ValuesTravelAsParametersWhateverTheyContain) {
  Connection connection = Superuser();
  const std::string tricky = "x'); DROP TABLE pg_class; -- \"Навеска\" \\ $1";
  // The length shows the text arrived whole: 36 ASCII characters and 7 Cyrillic letters make 43
  // characters, and 36 + 14 = 50 bytes. The number lands exactly on the largest bigint, which a
  // detour through floating point would not hit.
  const Result result =
      connection.Execute("SELECT $1::text, $2::text IS NULL, length($1), $3::bigint + 1",
                         {tricky, std::nullopt, "9223372036854775806"});
  ASSERT_TRUE(result.ok()) << result.error()->message;
  ASSERT_EQ(result.rows(), 1);
  EXPECT_EQ(result.Text(0, 0), tricky);
  EXPECT_EQ(result.Text(0, 1), "t");
  EXPECT_EQ(result.Text(0, 2), "43");  // characters, not its 50 bytes: UTF-8 both ways
  EXPECT_EQ(result.Text(0, 3), "9223372036854775807");
  const Result null = connection.Execute("SELECT NULL::text");
  EXPECT_TRUE(null.IsNull(0, 0));
  EXPECT_EQ(null.OptionalText(0, 0), std::nullopt);
}

TEST(PgHandle, FailuresCarryTheServersSqlstateAndMessage) {
  Connection connection = Superuser();
  ASSERT_TRUE(connection.ExecuteScript("CREATE TEMP TABLE once (key text PRIMARY KEY)").ok());
  // This first "a" is what makes the same insert in the cases below a duplicate.
  ASSERT_TRUE(connection.Execute("INSERT INTO once VALUES ($1)", {"a"}).ok());
  struct Case {
    std::string sql;
    std::string sqlstate;
    std::string message_part;
  };
  const Case cases[] = {
      {"SELEC 1", "42601", "syntax error"},
      {"SELECT 1 / $1::int", "22012", "division by zero"},
      {"INSERT INTO once VALUES ($1)", "23505", "duplicate key"},
      {"SELECT * FROM no_such_table", "42P01", "no_such_table"},
  };
  for (const Case& c : cases) {
    // A value is passed only where the statement has a $1, as the server rejects a count that does
    // not match. The division gets "0", the insert "a".
    const Result result = c.sql.find("$1") == std::string::npos
                              ? connection.Execute(c.sql)
                              : connection.Execute(c.sql, {c.sqlstate == "22012" ? "0" : "a"});
    ASSERT_FALSE(result.ok()) << c.sql;
    EXPECT_EQ(result.error()->sqlstate, c.sqlstate) << c.sql;
    EXPECT_NE(result.error()->message.find(c.message_part), std::string::npos)
        << c.sql << ": " << result.error()->message;
    EXPECT_EQ(result.rows(), 0);
  }
  // The connection serves on after each refusal.
  EXPECT_TRUE(connection.Execute("SELECT 1").ok());
}

TEST(PgHandle, AValueWithANulIsRefusedBeforeItIsSent) {
  Connection connection = Superuser();
  // The explicit length keeps all five bytes; without it the string would stop at the NUL and hold
  // just "ab".
  const std::string with_nul("ab\0cd", 5);
  // The comma operator prepares the statement before the second element executes it, so both ways
  // of sending a value are covered.
  for (const Result& result : {connection.Execute("SELECT $1::text", {with_nul}),
                               (connection.Prepare("echo", "SELECT $1::text"),
                                connection.ExecutePrepared("echo", {with_nul}))}) {
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error()->sqlstate, kNulInValue);
  }
  // The refusal leaves the prepared statement and its session usable.
  EXPECT_EQ(connection.ExecutePrepared("echo", {"abcd"}).Text(0, 0), "abcd");
}

TEST(PgHandle, PreparedStatementsRunAgainWithOtherValues) {
  Connection connection = Superuser();
  ASSERT_TRUE(connection.Prepare("twice", "SELECT $1::int * 2").ok());
  EXPECT_EQ(connection.ExecutePrepared("twice", {"21"}).Text(0, 0), "42");
  EXPECT_EQ(connection.ExecutePrepared("twice", {"-4"}).Text(0, 0), "-8");
  const Result refused = connection.ExecutePrepared("twice", {"x"});
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error()->sqlstate, "22P02");
}

TEST(PgHandle, AScriptRunsEveryStatementAndCountsRows) {
  Connection connection = Superuser();
  ASSERT_TRUE(connection
                  .ExecuteScript("CREATE TEMP TABLE numbers (n int);"
                                 "INSERT INTO numbers SELECT generate_series(1, 5);")
                  .ok());
  // Of 1 to 5, the rows 3, 4 and 5 are greater than 2, hence three.
  EXPECT_EQ(connection.Execute("UPDATE numbers SET n = n + 1 WHERE n > $1", {"2"}).affected_rows(),
            3);
  // The first statement succeeds and the second names an unknown column; the script's result must
  // be the failure, not the earlier success.
  const Result broken = connection.ExecuteScript("SELECT 1; SELECT * FROM numbers WHERE x = 1;");
  ASSERT_FALSE(broken.ok());
  EXPECT_EQ(broken.error()->sqlstate, "42703");
}

TEST(PgHandle, AConnectionThatCannotBeMadeOrBreaksSaysSo) {
  // No server listens under port 1 in the cluster's socket folder, so the attempt fails at once.
  const Connection nowhere =
      Connection::Open("host=" + SharedCluster().folder().string() + " port=1 user=postgres");
  ASSERT_FALSE(nowhere.ok());
  EXPECT_EQ(nowhere.error()->sqlstate, kUnableToConnect);
  EXPECT_FALSE(nowhere.error()->message.empty());

  Connection victim = Superuser();
  // The pid is copied into a string because the result it is read from is gone after this
  // statement.
  const std::string pid(victim.Execute("SELECT pg_backend_pid()").Text(0, 0));
  ASSERT_EQ(Superuser().Execute("SELECT pg_terminate_backend($1::int)", {pid}).Text(0, 0), "t");
  const Result after = victim.Execute("SELECT 1");
  ASSERT_FALSE(after.ok());
  // The server's goodbye (57P01) when it came in time, libpq's 08006 when not.
  EXPECT_TRUE(after.error()->sqlstate == "57P01" || after.error()->sqlstate == kConnectionFailure)
      << after.error()->sqlstate << ": " << after.error()->message;
  EXPECT_TRUE(victim.broken());
  // Reset reconnects the same object, which must then be unbroken and answer queries again.
  ASSERT_TRUE(victim.Reset()) << victim.error()->message;
  EXPECT_FALSE(victim.broken());
  EXPECT_EQ(victim.Execute("SELECT 2").Text(0, 0), "2");
}

TEST(PgHandle, ANotificationArrivesOnceItsTransactionCommits) {
  Connection listener = Superuser();
  Connection sender = Superuser();
  ASSERT_TRUE(listener.Execute("LISTEN bench").ok());
  EXPECT_EQ(listener.WaitForNotification(50ms), std::nullopt);

  ASSERT_TRUE(sender.Execute("BEGIN").ok());
  ASSERT_TRUE(sender.Execute("SELECT pg_notify($1, $2)", {"bench", "row 7"}).ok());
  // PostgreSQL holds a notification back until its transaction commits, so the listener must hear
  // nothing yet.
  EXPECT_EQ(listener.WaitForNotification(200ms), std::nullopt);
  ASSERT_TRUE(sender.Execute("COMMIT").ok());
  // Five seconds is an upper limit for a slow machine; the wait ends when the notification
  // arrives.
  const std::optional<Notification> notification = listener.WaitForNotification(5s);
  ASSERT_TRUE(notification);
  EXPECT_EQ(notification->channel, "bench");
  EXPECT_EQ(notification->payload, "row 7");
  // A second wait finds nothing, so the one notification was delivered once.
  EXPECT_EQ(listener.WaitForNotification(50ms), std::nullopt);
}

}  // namespace
}  // namespace history::pg
