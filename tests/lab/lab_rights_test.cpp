/*
 * Runs raw SQL against a lab database on PostgreSQL under different roles, and checks both the
 * server's answer and what is left in the tables. The first test walks a table of forbidden
 * statements, compares each SQLSTATE, then reads back the result, its trail and any stray rows.
 * The second makes allowed changes through the server's functions while another session listens,
 * then compares the trail and the notifications with the calls it made. Both share one database
 * set up once for the suite, so they press different numbers, and both end with the verify
 * command.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "tests/lab/lab_fixture.h"

// Every right of the lab's record enforced by the server itself: each
// forbidden action tried as raw SQL by a role that must not do it fails,
// and leaves the result and its trail as they were; each allowed one is
// attributed and audited by the server.
namespace lab_test {
namespace {

using history::pg::Connection;
using history::pg::Notification;
using history::pg::Param;
using history::pg::Result;
using namespace std::chrono_literals;

constexpr const char* kDatabase = "lab_rights";
// PostgreSQL's own code for insufficient_privilege. The tests expect it for the owner too, so a
// refusal has to carry this code whether it comes from a missing grant or from a rule that binds
// the owner.
constexpr std::string_view kInsufficientPrivilege = "42501";
// Not one of PostgreSQL's standard codes. It is expected where the role may make the change but
// the reason is missing, NULL, empty or only spaces.
constexpr std::string_view kReasonRequired = "TR001";

class LabRights : public ::testing::Test {
 protected:
  // Runs once before the first test of the suite, not before each one. Rows written by one test
  // are still there in the next, so a new test needs press numbers that no other test here uses.
  static void SetUpTestSuite() { SetUpLab(kDatabase); }
};

// One row of the audit trail of a result, as text: what|who|old|new|reason.
std::vector<std::string> TrailOf(const std::string& id) {
  Connection connection = Superuser(kDatabase);
  // In SQL, joining NULL to text gives NULL, so each nullable column is turned into '-' first. An
  // empty string stays empty, which keeps it apart from NULL: in 'label|alice||S-1|-' the old
  // value is an empty text and the reason is NULL. The new value of an insert is replaced by the
  // word 'row' to keep the expected text short.
  const Result trail = connection.Execute(
      "SELECT what || '|' || who || '|' || coalesce(old_value, '-') || '|' ||"
      " CASE WHEN what = 'insert' THEN 'row' ELSE coalesce(new_value, '-') END || '|' ||"
      " coalesce(reason, '-') FROM titration.audit WHERE result_id = $1::bigint ORDER BY seq",
      {id});
  EXPECT_TRUE(trail.ok());
  std::vector<std::string> rows;
  for (int row = 0; row < trail.rows(); ++row) rows.emplace_back(trail.Text(row, 0));
  return rows;
}

// One result is pressed and labelled first, so that the forbidden statements have a real target:
// an UPDATE or DELETE that matched no row could succeed without touching a row trigger.
TEST_F(LabRights, EveryForbiddenActionFailsAndChangesNothing) {
  Connection alice = As("alice", kDatabase);
  const std::string id = Press(alice, 1);
  ASSERT_FALSE(id.empty());
  // The first label of a new result needs no reason.
  ASSERT_TRUE(alice.Execute("SELECT titration.set_label($1::bigint, $2)", {id, "S-1"}).ok());
  // The uuid of the result just pressed, used to provoke the duplicate, and one that no result
  // has. The cases that insert under the second must not store it, which the count near the end
  // checks.
  const std::string pressed = Uuid(1);
  const std::string other = Uuid(1000);

  struct Case {
    const char* role;
    const char* what;
    std::string sql;
    std::vector<Param> params;
    // Only a view, so it must refer to text that outlives the table, as the constants and literals
    // used here do.
    std::string_view sqlstate;
  };
  // Names recorded_by explicitly as $2, so the same statement serves alice writing as bob and the
  // owner writing as alice.
  const std::string insert_as =
      "INSERT INTO titration.results (uuid, pressed_at, element, sample_mass, volume_edta,"
      " volume_x, content_hundredths, recorded_by) VALUES ($1, now(), 'Eu', '1', '1', '1', 1, $2)";
  // Each entry is expected to fail, so the entries don't depend on each other's order. In the one
  // that sets a reason by hand, set_config with true lasts only for the current transaction, so it
  // sits in the same statement as the UPDATE; otherwise the reason would be gone before the UPDATE
  // ran. The duplicate press expects 23505, PostgreSQL's unique violation, because alice may
  // insert and only the uuid is in the way.
  const Case cases[] = {
      {"alice",
       "changes a content",
       "UPDATE titration.results SET content_hundredths = 1 WHERE id = $1",
       {id},
       kInsufficientPrivilege},
      {"postgres",
       "changes a content, as the owner",
       "UPDATE titration.results SET content_hundredths = 1 WHERE id = $1",
       {id},
       kInsufficientPrivilege},
      {"postgres",
       "changes a field, as the owner",
       "UPDATE titration.results SET sample_mass = '0.6' WHERE id = $1",
       {id},
       kInsufficientPrivilege},
      {"postgres",
       "changes where it was pressed, as the owner",
       "UPDATE titration.results SET origin = 'web' WHERE id = $1",
       {id},
       kInsufficientPrivilege},
      {"postgres",
       "changes who recorded it, as the owner",
       "UPDATE titration.results SET recorded_by = 'bob' WHERE id = $1",
       {id},
       kInsufficientPrivilege},
      {"bob",
       "labels another analyst's result",
       "SELECT titration.set_label($1::bigint, 'B', 'mine')",
       {id},
       kInsufficientPrivilege},
      {"bob",
       "labels another analyst's result by UPDATE",
       "UPDATE titration.results SET label = 'B' WHERE id = $1",
       {id},
       kInsufficientPrivilege},
      {"rita",
       "labels as a reviewer",
       "SELECT titration.set_label($1::bigint, 'R', 'review')",
       {id},
       kInsufficientPrivilege},
      {"alice",
       "changes a set label without a reason",
       "SELECT titration.set_label($1::bigint, 'S-2')",
       {id},
       kReasonRequired},
      {"alice",
       "changes a set label with a blank reason",
       "SELECT titration.set_label($1::bigint, 'S-2', '  ')",
       {id},
       kReasonRequired},
      {"alice",
       "deletes without a reason",
       "SELECT titration.mark_deleted(ARRAY[$1::bigint], NULL)",
       {id},
       kReasonRequired},
      {"rita",
       "deletes without a reason, as a reviewer",
       "SELECT titration.mark_deleted(ARRAY[$1::bigint], '')",
       {id},
       kReasonRequired},
      {"bob",
       "deletes another analyst's result",
       "SELECT titration.mark_deleted(ARRAY[$1::bigint], 'duplicate')",
       {id},
       kInsufficientPrivilege},
      {"alice",
       "deletes by UPDATE with a reason set by hand",
       "WITH r AS (SELECT set_config('titration.reason', 'x', true))"
       " UPDATE titration.results SET deleted_at = now() FROM r WHERE id = $1",
       {id},
       kInsufficientPrivilege},
      {"alice",
       "removes a result",
       "DELETE FROM titration.results WHERE id = $1",
       {id},
       kInsufficientPrivilege},
      {"postgres",
       "removes a result, as the owner",
       "DELETE FROM titration.results WHERE id = $1",
       {id},
       kInsufficientPrivilege},
      {"alice",
       "records in someone else's name",
       insert_as,
       {other, "bob"},
       kInsufficientPrivilege},
      {"postgres",
       "records in someone else's name, as the owner",
       insert_as,
       {other, "alice"},
       kInsufficientPrivilege},
      {"alice",
       "sets the time of arrival",
       "INSERT INTO titration.results (uuid, pressed_at, received_at, element, sample_mass,"
       " volume_edta, volume_x, content_hundredths) VALUES ($1, now(), now(), 'Eu', '1', '1', '1', "
       "1)",
       {other},
       kInsufficientPrivilege},
      {"rita",
       "records a result, as a reviewer",
       "INSERT INTO titration.results (uuid, pressed_at, element, sample_mass, volume_edta,"
       " volume_x, content_hundredths) VALUES ($1, now(), 'Eu', '1', '1', '1', 1)",
       {other},
       kInsufficientPrivilege},
      {"alice",
       "records the same press twice",
       "INSERT INTO titration.results (uuid, pressed_at, element, sample_mass, volume_edta,"
       " volume_x, content_hundredths) VALUES ($1, now(), 'Eu', '1', '1', '1', 1)",
       {pressed},
       "23505"},
      {"alice",
       "changes an audit row",
       "UPDATE titration.audit SET reason = 'x' WHERE result_id = $1",
       {id},
       kInsufficientPrivilege},
      {"alice",
       "removes an audit row",
       "DELETE FROM titration.audit WHERE result_id = $1",
       {id},
       kInsufficientPrivilege},
      {"postgres",
       "changes an audit row, as the owner",
       "UPDATE titration.audit SET new_value = 'S-0' WHERE result_id = $1",
       {id},
       kInsufficientPrivilege},
      {"postgres",
       "removes an audit row, as the owner",
       "DELETE FROM titration.audit WHERE result_id = $1",
       {id},
       kInsufficientPrivilege},
      {"postgres",
       "empties the trail, as the owner",
       "TRUNCATE titration.audit",
       {},
       kInsufficientPrivilege},
      {"postgres",
       "moves the trail's head, as the owner",
       "UPDATE titration.audit_head SET seq = seq - 1",
       {},
       kInsufficientPrivilege},
      {"postgres",
       "writes an audit row by hand, as the owner",
       "INSERT INTO titration.audit (seq, at, who, what, result_id, previous_hash, hash)"
       " VALUES (0, now(), 'bob', 'label', $1, '', '')",
       {id},
       kInsufficientPrivilege},
      {"alice",
       "removes a person",
       "DELETE FROM titration.people WHERE role_name = 'bob'",
       {},
       kInsufficientPrivilege},
      {"alice",
       "adds a person",
       "SELECT titration.add_person('eve', 'Eve', 'titration_reviewer')",
       {},
       kInsufficientPrivilege},
  };
  // A fresh connection for each case gives it the right role and keeps session settings from
  // reaching the next one.
  for (const Case& c : cases) {
    Connection connection = As(c.role, kDatabase);
    const Result result = connection.Execute(c.sql, std::span<const Param>(c.params));
    // Stops the whole test at the first statement that was let through. The error is read only
    // after this, and the later comparisons assume that nothing has changed.
    ASSERT_FALSE(result.ok()) << c.role << " " << c.what << " and was let";
    EXPECT_EQ(result.error()->sqlstate, c.sqlstate)
        << c.role << " " << c.what << ": " << result.error()->message;
  }

  // Reads back the columns the cases tried to change, among others. The expected values are those
  // that Press gave to number 1, plus the label set above: mass 0.5 and content 1501, not the 0.6
  // or 1 that the refused updates carried.
  const Result row = alice.Execute(
      "SELECT recorded_by, sample_mass, content_hundredths, label, deleted_at IS NULL, origin"
      " FROM titration.results WHERE id = $1::bigint",
      {id});
  ASSERT_EQ(row.rows(), 1);
  EXPECT_EQ(row.Text(0, 0), "alice");
  EXPECT_EQ(row.Text(0, 1), "0.5");
  EXPECT_EQ(row.Text(0, 2), "1501");
  EXPECT_EQ(row.Text(0, 3), "S-1");
  EXPECT_EQ(row.Text(0, 4), "t");
  EXPECT_EQ(row.Text(0, 5), "desktop");
  // Two rows only, the insert and the first label. A refused attempt that still wrote to the trail
  // would show up here as a third.
  EXPECT_EQ(TrailOf(id), (std::vector<std::string>{"insert|alice|-|row|-", "label|alice||S-1|-"}));
  EXPECT_EQ(
      alice.Execute("SELECT count(*) FROM titration.results WHERE uuid = $1", {other}).Text(0, 0),
      "0");
  // Exit status 0 means that verify found the record and its trail in agreement. A reviewer's
  // login is enough to run it.
  const ProgramRun verify = Lab({"verify", Conninfo("rita", kDatabase)});
  EXPECT_EQ(verify.status, 0) << verify.out << verify.err;
}

// Changes come from three sessions, so that attribution is checked against the session's role:
// alice records, labels and restores, rita deletes and listens, and bob reads.
TEST_F(LabRights, AllowedChangesAreAttributedAuditedAndAnnounced) {
  Connection rita = As("rita", kDatabase);
  // PostgreSQL delivers a notification only to sessions that were already listening when it was
  // sent, so this has to come before the press.
  ASSERT_TRUE(rita.Execute("LISTEN titration_results").ok());
  Connection alice = As("alice", kDatabase);
  Connection bob = As("bob", kDatabase);

  // The server's clock and its name for the session, whatever the bench says.
  const std::string id = Press(alice, 2);
  ASSERT_FALSE(id.empty());
  // The arrival time must lie within 60 seconds of the server's now(), while pressed_at keeps the
  // moment that the bench gave, however far that is from today.
  const Result row = bob.Execute(
      "SELECT recorded_by, abs(extract(epoch FROM received_at - now())) < 60,"
      " pressed_at = '2027-01-02T08:00:00Z' FROM titration.results WHERE id = $1::bigint",
      {id});
  ASSERT_EQ(row.rows(), 1) << "everyone of the lab reads every result";
  EXPECT_EQ(row.Text(0, 0), "alice");
  EXPECT_EQ(row.Text(0, 1), "t");
  EXPECT_EQ(row.Text(0, 2), "t");
  // Takes the insert's notification off the queue, so the list collected at the end holds only the
  // later changes.
  std::optional<Notification> heard = rita.WaitForNotification(5s);
  ASSERT_TRUE(heard);
  EXPECT_EQ(heard->payload, "{\"id\": " + id + ", \"what\": \"insert\"}");

  // Runs one statement and gives the first column of its first row as text. A failure is reported
  // here and returned as an empty string, so the rest of the test goes on.
  const auto call = [&](Connection& connection, const std::string& sql,
                        std::initializer_list<Param> params) {
    const Result result = connection.Execute(sql, params);
    EXPECT_TRUE(result.ok()) << sql << ": " << result.error()->message;
    return result.ok() ? std::string(result.Text(0, 0)) : std::string();
  };
  // The functions answer with the number of results changed. The first label goes in without a
  // reason, while replacing S-2 by S-2b carries one because a label is already set.
  EXPECT_EQ(call(alice, "SELECT titration.set_label($1::bigint, $2)", {id, "S-2"}), "1");
  EXPECT_EQ(call(alice, "SELECT titration.set_label($1::bigint, $2, $3)", {id, "S-2b", "typo"}),
            "1");
  EXPECT_EQ(call(alice, "SELECT titration.set_label($1::bigint, $2)", {id, "S-2b"}), "0")
      << "an unchanged label writes nothing";
  // No result has the id -5, so it adds nothing to the count and does not make the call fail: two
  // ids go in and 1 comes back.
  EXPECT_EQ(
      call(rita, "SELECT titration.mark_deleted(ARRAY[$1::bigint, -5], $2)", {id, "sample spilt"}),
      "1");
  // The result is marked deleted already, so the count is 0 and the reason 'again' must not reach
  // the trail.
  EXPECT_EQ(call(rita, "SELECT titration.mark_deleted(ARRAY[$1::bigint], $2)", {id, "again"}), "0");
  // The analyst who recorded the result may restore it even though a reviewer deleted it.
  EXPECT_EQ(call(alice, "SELECT titration.restore(ARRAY[$1::bigint], $2)", {id, "it was not"}),
            "1");
  EXPECT_EQ(call(bob, "SELECT current_setting('titration.reason', true)", {}), "")
      << "no reason is left over for the next statement";

  const std::vector<std::string> trail = TrailOf(id);
  // Seven calls on the result, the press included, give five rows, because the two that returned 0
  // write none.
  ASSERT_EQ(trail.size(), 5u);
  EXPECT_EQ(trail[0], "insert|alice|-|row|-");
  EXPECT_EQ(trail[1], "label|alice||S-2|-");
  EXPECT_EQ(trail[2], "label|alice|S-2|S-2b|typo");
  // The first 12 characters are exactly 'delete|rita|'. The values after them are left uncompared,
  // and only the reason at the end is checked.
  EXPECT_EQ(trail[3].substr(0, 12), "delete|rita|");
  EXPECT_TRUE(trail[3].ends_with("|sample spilt")) << trail[3];
  // Here the fixed start, 'restore|alice|', is 14 characters long. The ending also shows that the
  // new value is NULL, printed as '-'.
  EXPECT_EQ(trail[4].substr(0, 14), "restore|alice|");
  EXPECT_TRUE(trail[4].ends_with("|-|it was not")) << trail[4];

  // Each change was announced once its transaction committed.
  std::vector<std::string> payloads;
  // Ends once half a second passes with no notification, so an extra one that arrives in that time
  // is collected and fails the comparison.
  while (std::optional<Notification> next = rita.WaitForNotification(500ms)) {
    payloads.push_back(next->payload);
  }
  // The two label payloads are identical. PostgreSQL folds equal notifications within one
  // transaction, so both arrive only because each change commits on its own. The calls that
  // changed nothing announce nothing.
  EXPECT_EQ(payloads, (std::vector<std::string>{
                          "{\"id\": " + id + ", \"what\": \"label\"}",
                          "{\"id\": " + id + ", \"what\": \"label\"}",
                          "{\"id\": " + id + ", \"what\": \"delete\"}",
                          "{\"id\": " + id + ", \"what\": \"restore\"}",
                      }));
  // Labels, deletions and restores by several people leave a record that
  // matches its trail.
  const ProgramRun verify = Lab({"verify", Conninfo("bob", kDatabase)});
  EXPECT_EQ(verify.status, 0) << verify.out << verify.err;
}

}  // namespace
}  // namespace lab_test
