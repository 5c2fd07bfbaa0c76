/*
 * Exercises signing, correcting and login checks on a PostgreSQL lab database, through raw SQL and
 * through the administration program. The LabSignatures tests share one database, so each uses its
 * own press numbers, and statements that must fail with the privilege error go through one helper
 * that opens a connection per attempt. The two verify tests build a new database for every case,
 * change rows with triggers switched off, and match the first words of the program's report.
 * States are read back as superuser, so the reader's own rights play no part.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/lab/lab_fixture.h"

// The rules of signatures enforced by the server itself: each forbidden
// signing or change tried as raw SQL by a role that must not do it fails
// and signs nothing; a review and a release by a reviewer are kept with
// what they signed and join the audit trail's chain.
namespace lab_test {
namespace {

using history::pg::Connection;
using history::pg::Param;
using history::pg::Result;

// Shared by the LabSignatures tests, which take press numbers 1 and 2, 10, and 30 to 38. The
// verify tests name a database for each case instead, because their tampering would spoil a shared
// one.
constexpr const char* kDatabase = "lab_signatures";
constexpr std::string_view kInsufficientPrivilege = "42501";

class LabSignatures : public ::testing::Test {
 protected:
  // Runs once for the suite, after which each test finds the same people but also the rows of the
  // tests before it.
  static void SetUpTestSuite() {
    SetUpLab(kDatabase);
    // Carl both records and reviews: the four eyes are his own two alone.
    const std::string conninfo = Conninfo(TestCluster::kSuperuser, kDatabase);
    // The second run names the same role with the same full name and only another flag. That must
    // be accepted as an addition to carl, not refused as a second person of that name.
    for (const char* flag : {"--analyst", "--reviewer"}) {
      const ProgramRun added = Lab({"add-person", conninfo, "carl", "Carl Both", flag});
      ASSERT_EQ(added.status, 0) << added.out << added.err;
    }
  }
};

// The states these tests meet are recorded, reviewed, changed and released. A label change moves a
// reviewed result to changed, and only a new review makes it ready for release again.
std::string StateOf(const std::string& id) {
  Connection connection = Superuser(kDatabase);
  const Result state = connection.Execute(
      "SELECT signature_state FROM titration.results WHERE id = $1::bigint", {id});
  EXPECT_EQ(state.rows(), 1);
  return std::string(state.Text(0, 0));
}

// Counts the signatures of the whole database, not those of one result. The test that expects 0
// therefore has to run before the tests of this suite that sign.
std::string SignatureCount() {
  Connection connection = Superuser(kDatabase);
  return std::string(connection.Execute("SELECT count(*) FROM titration.signatures").Text(0, 0));
}

// One action that must be refused for lack of privilege. The role and the description are joined
// into the failure message, so the description reads as a phrase after the name, as in 'carl signs
// his own result and was let'.
struct Attempt {
  const char* role;
  const char* what;
  std::string sql;
  std::vector<Param> params;
};

// The new connection matters beyond the role: one attempt sets the signing flag for its whole
// session, and a reused connection would carry it into the next attempt. A fatal assertion here
// leaves only this function, so the caller's loop still tries the remaining attempts.
void ExpectRefused(const Attempt& attempt) {
  Connection connection = As(attempt.role, kDatabase);
  const Result result = connection.Execute(attempt.sql, std::span<const Param>(attempt.params));
  ASSERT_FALSE(result.ok()) << attempt.role << " " << attempt.what << " and was let";
  EXPECT_EQ(result.error()->sqlstate, kInsufficientPrivilege)
      << attempt.role << " " << attempt.what << ": " << result.error()->message;
}

// The refusals cover three ways in: the sign function called by the wrong person or too early, a
// row written straight into the table, and a state set without any signature.
TEST_F(LabSignatures, ForbiddenSigningFailsAndSignsNothing) {
  Connection alice = As("alice", kDatabase);
  Connection carl = As("carl", kDatabase);
  const std::string alices = Press(alice, 1);
  const std::string carls = Press(carl, 2);
  ASSERT_FALSE(alices.empty());
  ASSERT_FALSE(carls.empty());
  // Fills in the signer, name, time and content by hand, claiming to be rita. It is tried by rita
  // herself and by the owner, so neither a true name nor ownership opens the table.
  const std::string direct =
      "INSERT INTO titration.signatures (result_id, meaning, signed_by, full_name, signed_at,"
      " signed_content, content_sha256) VALUES ($1, 'reviewed', 'rita', 'Rita Reviewer', now(),"
      " '{}', '')";
  // Leaves the signer's columns out and sets the flag titration.signing first. The third argument,
  // false, makes the setting last for the session. The INSERT selects from the flag's query
  // because PostgreSQL skips a WITH query that is a plain SELECT and is never referred to.
  const std::string flagged =
      "WITH flag AS (SELECT set_config('titration.signing', 'on', false))"
      " INSERT INTO titration.signatures (result_id, meaning) SELECT $1, 'reviewed' FROM flag";
  // Carl is a reviewer, so in the last entry alice's result alone would be open to him. His own
  // result in the same array must fail the whole call, which the states checked below confirm for
  // both.
  const Attempt attempts[] = {
      {"carl",
       "signs his own result",
       "SELECT titration.sign(ARRAY[$1::bigint], 'reviewed')",
       {carls}},
      {"rita",
       "releases a result never reviewed",
       "SELECT titration.sign(ARRAY[$1::bigint], 'released')",
       {alices}},
      {"bob",
       "reviews as an analyst",
       "SELECT titration.sign(ARRAY[$1::bigint], 'reviewed')",
       {alices}},
      {"rita", "writes a signature row herself", direct, {alices}},
      {"rita", "writes a signature row with the signing flag set by hand", flagged, {alices}},
      {"postgres", "writes a signature row, as the owner", direct, {alices}},
      {"postgres", "writes a signature row with the signing flag, as the owner", flagged, {alices}},
      {"postgres",
       "marks a result reviewed without a signature, as the owner",
       "UPDATE titration.results SET signature_state = 'reviewed' WHERE id = $1",
       {alices}},
      {"carl",
       "signs his own result among another's",
       "SELECT titration.sign(ARRAY[$1::bigint, $2::bigint], 'reviewed')",
       {alices, carls}},
  };
  for (const Attempt& attempt : attempts) ExpectRefused(attempt);
  EXPECT_EQ(SignatureCount(), "0");
  EXPECT_EQ(StateOf(alices), "recorded") << "the batch with carl's own result signed none";
  EXPECT_EQ(StateOf(carls), "recorded");
}

// Follows one result through recorded, reviewed, changed, reviewed and released, and then tries to
// alter it.
TEST_F(LabSignatures, ReviewThenReleaseIsKeptAndAReleasedResultNeverChanges) {
  Connection alice = As("alice", kDatabase);
  Connection rita = As("rita", kDatabase);
  const std::string id = Press(alice, 10);
  ASSERT_FALSE(id.empty());
  ASSERT_TRUE(alice.Execute("SELECT titration.set_label($1::bigint, 'S-7')", {id}).ok());

  // Returns the whole result without checking it, because some of the calls below are expected to
  // fail.
  const auto sign = [&](const char* meaning) {
    return rita.Execute("SELECT titration.sign(ARRAY[$1::bigint], $2)", {id, meaning});
  };
  ASSERT_TRUE(sign("reviewed").ok());
  EXPECT_EQ(StateOf(id), "reviewed");
  EXPECT_FALSE(sign("reviewed").ok()) << "a review that still holds is not given twice";

  // What was signed, as text with its hash, and the signer as the server
  // knows them.
  const Result signature = alice.Execute(
      "SELECT signed_by, full_name, meaning, content_sha256 = encode(sha256(convert_to("
      "signed_content, 'UTF8')), 'hex'), signed_content::jsonb ->> 'label',"
      " signed_content::jsonb ->> 'analyst', signed_content::jsonb ->> 'sample_mass',"
      " signed_content::jsonb ->> 'content_hundredths', signed_content::jsonb ->> 'pressed_at',"
      " abs(extract(epoch FROM signed_at - now())) < 60"
      " FROM titration.signatures WHERE result_id = $1::bigint",
      {id});
  // One row also shows that the refused second review left nothing behind.
  ASSERT_EQ(signature.rows(), 1);
  EXPECT_EQ(signature.Text(0, 0), "rita");
  EXPECT_EQ(signature.Text(0, 1), "Rita Reviewer");
  EXPECT_EQ(signature.Text(0, 2), "reviewed");
  // The server recomputes the SHA-256 over the UTF-8 bytes of the stored text and compares it, in
  // hex, with the stored hash. 't' is how PostgreSQL prints a true column.
  EXPECT_EQ(signature.Text(0, 3), "t");
  EXPECT_EQ(signature.Text(0, 4), "S-7");
  // The signed content holds the analyst's full name, not the role alice.
  EXPECT_EQ(signature.Text(0, 5), "Alice Analyst");
  EXPECT_EQ(signature.Text(0, 6), "0.5");
  // Number 10 gives the content 1510, just as number 1 gives 1501 in the rights tests.
  EXPECT_EQ(signature.Text(0, 7), "1510");
  // The time is compared as exact text, in UTC with six decimals. Another spelling of the same
  // moment would change the signed bytes and so the hash.
  EXPECT_EQ(signature.Text(0, 8), "2027-01-02T08:00:00.000000Z");
  EXPECT_EQ(signature.Text(0, 9), "t");

  // A label changed after the review needs a new one before release.
  ASSERT_TRUE(alice.Execute("SELECT titration.set_label($1::bigint, 'S-8', 'typo')", {id}).ok());
  EXPECT_EQ(StateOf(id), "changed");
  // The earlier review no longer counts once the label has changed, and the refusal carries the
  // same code as releasing a result that was never reviewed.
  const Result too_soon = sign("released");
  ASSERT_FALSE(too_soon.ok());
  EXPECT_EQ(too_soon.error()->sqlstate, kInsufficientPrivilege);
  ASSERT_TRUE(sign("reviewed").ok());
  ASSERT_TRUE(sign("released").ok());
  EXPECT_EQ(StateOf(id), "released");

  // The owner's deletion carries a reason in the same transaction, so a missing reason cannot be
  // what stops it. The last two entries aim at the signature rows, which must stay as fixed as the
  // result.
  const Attempt attempts[] = {
      {"alice",
       "relabels a released result",
       "SELECT titration.set_label($1::bigint, 'S-9', 'typo')",
       {id}},
      {"alice",
       "marks her released result deleted",
       "SELECT titration.mark_deleted(ARRAY[$1::bigint], 'duplicate')",
       {id}},
      {"rita",
       "marks a released result deleted",
       "SELECT titration.mark_deleted(ARRAY[$1::bigint], 'duplicate')",
       {id}},
      {"postgres",
       "marks a released result deleted with a reason, as the owner",
       "WITH r AS (SELECT set_config('titration.reason', 'x', true))"
       " UPDATE titration.results SET deleted_at = now() FROM r WHERE id = $1",
       {id}},
      {"rita",
       "signs a released result again",
       "SELECT titration.sign(ARRAY[$1::bigint], 'reviewed')",
       {id}},
      {"postgres",
       "changes a signature, as the owner",
       "UPDATE titration.signatures SET full_name = 'Someone' WHERE result_id = $1",
       {id}},
      {"postgres",
       "removes a signature, as the owner",
       "DELETE FROM titration.signatures WHERE result_id = $1",
       {id}},
  };
  for (const Attempt& attempt : attempts) ExpectRefused(attempt);
  EXPECT_EQ(StateOf(id), "released");

  // The trail holds each signature with the hash of what it signed.
  Connection superuser = Superuser(kDatabase);
  // The new value of a review or release row is JSON that holds the signature's id and hash. The
  // inner join drops a trail row whose signature is missing, so such a gap shows as a shorter
  // list. Joined to text, a boolean reads 'true' and not 't'.
  const Result trail = superuser.Execute(
      "SELECT a.what || '|' || a.who || '|' || (a.new_value::jsonb ->> 'content_sha256' ="
      " s.content_sha256) FROM titration.audit a JOIN titration.signatures s"
      " ON s.id = (a.new_value::jsonb ->> 'signature')::bigint"
      " WHERE a.result_id = $1::bigint AND a.what IN ('review', 'release') ORDER BY a.seq",
      {id});
  std::vector<std::string> rows;
  for (int row = 0; row < trail.rows(); ++row) rows.emplace_back(trail.Text(row, 0));
  // Two reviews, one before and one after the label changed, then the release.
  EXPECT_EQ(rows, (std::vector<std::string>{"review|rita|true", "review|rita|true",
                                            "release|rita|true"}));
  const ProgramRun verify = Lab({"verify", Conninfo("bob", kDatabase)});
  EXPECT_EQ(verify.status, 0) << verify.out << verify.err;
}

// Four eyes are two people: a second role under a reviewer's full name
// (trimmed, in other case) is refused through the program and as raw SQL,
// so that no one reviews their own results under a name that reads as
// somebody else's; the refused role is not left behind either.
TEST_F(LabSignatures, AFullNameNamesOnePerson) {
  const std::string conninfo = Conninfo(TestCluster::kSuperuser, kDatabase);
  // Trimmed and in lower case this is 'rita reviewer', the same as the name rita already has. The
  // flag asks for an analyst, so the clash is in the name and not in the kind of role.
  const ProgramRun twin = Lab({"add-person", conninfo, "rita_two", " rita REVIEWER ", "--analyst"});
  EXPECT_EQ(twin.status, 2) << twin.out << twin.err;
  EXPECT_NE(twin.err.find("is already the name of the role rita"), std::string::npos) << twin.err;
  EXPECT_NE(twin.err.find("SQLSTATE 23505"), std::string::npos) << twin.err;

  // The same role again with the name it has keeps working.
  const ProgramRun same = Lab({"add-person", conninfo, "rita", "Rita Reviewer", "--reviewer"});
  EXPECT_EQ(same.status, 0) << same.err;

  // These go round the program, straight to the table and the function, and run as superuser, so
  // that only the uniqueness of the name can refuse them. 23505 is PostgreSQL's unique violation.
  const struct {
    const char* what;
    const char* sql;
  } attempts[] = {
      {"a new row under rita's name",
       "INSERT INTO titration.people (role_name, full_name) VALUES ('rita_three', 'Rita "
       "Reviewer')"},
      {"bob renamed to rita's name",
       "UPDATE titration.people SET full_name = 'rita reviewer  '"
       " WHERE role_name = 'bob'"},
      {"add_person with rita's name",
       "SELECT titration.add_person('rita_four', 'RITA Reviewer', 'titration_analyst')"},
  };
  Connection superuser = Superuser(kDatabase);
  for (const auto& attempt : attempts) {
    const Result result = superuser.Execute(attempt.sql);
    ASSERT_FALSE(result.ok()) << attempt.what << " was let";
    EXPECT_EQ(result.error()->sqlstate, "23505") << attempt.what << ": " << result.error()->message;
  }
  // Reads three facts in one row: one person has the name, none of the refused roles exists, and
  // bob keeps his own name. Roles belong to the whole cluster and not to one database, so no other
  // test on it may create these three.
  EXPECT_EQ(std::string(superuser
                            .Execute("SELECT (SELECT count(*) FROM titration.people WHERE"
                                     " lower(btrim(full_name)) = 'rita reviewer') || ','"
                                     " || (SELECT count(*) FROM pg_roles WHERE rolname IN"
                                     " ('rita_two', 'rita_three', 'rita_four'))"
                                     " || ',' || (SELECT full_name FROM titration.people"
                                     " WHERE role_name = 'bob')")
                            .Text(0, 0)),
            "1,0,Bob Analyst");
}

// A released result stays as it is: its correction is a new result that
// names it, with a reason, kept in the correction's insert row; the server
// refuses a correction without a reason, of another element, of a result
// corrected already or marked deleted, and any later change of either.
TEST_F(LabSignatures, ACorrectionIsANewResultNamingTheOneItReplaces) {
  Connection alice = As("alice", kDatabase);
  Connection rita = As("rita", kDatabase);
  // The result to be corrected is reviewed and then released, in that order, since a release
  // without a review is refused.
  const std::string released = Press(alice, 30);
  for (const char* meaning : {"reviewed", "released"}) {
    ASSERT_TRUE(
        rita.Execute("SELECT titration.sign(ARRAY[$1::bigint], $2)", {released, meaning}).ok());
  }
  const std::string deleted = Press(alice, 31);
  ASSERT_TRUE(
      alice.Execute("SELECT titration.mark_deleted(ARRAY[$1::bigint], 'spilt')", {deleted}).ok());

  // Inserts a correction as alice with fixed measurements, so the cases differ only in uuid,
  // element, replaced result and reason. The reason is a Param and not a string because an empty
  // Param() stands for NULL. On success the row returned holds the new result's id.
  const auto correct = [&](int n, const std::string& replaces, std::string_view element,
                           const Param& reason) {
    return alice.Execute(
        "INSERT INTO titration.results (uuid, pressed_at, element, sample_mass, volume_edta,"
        " volume_x, content_hundredths, replaces, replaced_because)"
        " VALUES ($1, now(), $2, '0.5', '10', '10.2', 1530, $3, $4) RETURNING id",
        {Uuid(n), element, replaces, reason});
  };
  // Each attempt has its own uuid, so a duplicate press cannot be mistaken for the refusal under
  // test. 23514 is PostgreSQL's check violation and 23503 its foreign key violation, expected for
  // the id 999999, which no result has.
  const struct {
    const char* what;
    int n;
    std::string replaces;
    const char* element;
    Param reason;
    std::string_view sqlstate;
  } refused[] = {
      {"with no reason", 32, released, "Eu", Param(), "23514"},
      {"with a blank reason", 33, released, "Eu", Param("  "), "23514"},
      {"of another element", 34, released, "Gd", Param("misread burette"), "23514"},
      {"of a result marked deleted", 35, deleted, "Eu", Param("misread burette"), "23514"},
      {"of no result", 36, "999999", "Eu", Param("misread burette"), "23503"},
  };
  for (const auto& attempt : refused) {
    const Result result = correct(attempt.n, attempt.replaces, attempt.element, attempt.reason);
    ASSERT_FALSE(result.ok()) << "a correction " << attempt.what << " was kept";
    EXPECT_EQ(result.error()->sqlstate, attempt.sqlstate)
        << attempt.what << ": " << result.error()->message;
  }

  // Succeeds only if none of the refused attempts above still counts as the correction of this
  // result.
  const Result kept = correct(37, released, "Eu", Param("misread burette"));
  ASSERT_TRUE(kept.ok()) << kept.error()->message;
  const std::string correction(kept.Text(0, 0));
  // The uuid is new and a reason is given, so the unique violation has to come from the result
  // being replaced a second time.
  const Result twice = correct(38, released, "Eu", Param("again"));
  ASSERT_FALSE(twice.ok());
  EXPECT_EQ(twice.error()->sqlstate, "23505") << twice.error()->message;

  Connection superuser = Superuser(kDatabase);
  const Result trail = superuser.Execute(
      "SELECT new_value::jsonb ->> 'replaces', reason FROM titration.audit"
      " WHERE what = 'insert' AND result_id = $1::bigint",
      {correction});
  // The replaced id and the reason belong to the correction's own insert row, and the original
  // keeps the state released.
  ASSERT_EQ(trail.rows(), 1);
  EXPECT_EQ(trail.Text(0, 0), released);
  EXPECT_EQ(trail.Text(0, 1), "misread burette");
  EXPECT_EQ(StateOf(released), "released");

  // Its review signs what it replaces and why.
  ASSERT_TRUE(
      rita.Execute("SELECT titration.sign(ARRAY[$1::bigint], 'reviewed')", {correction}).ok());
  const Result signed_content = superuser.Execute(
      "SELECT (signed_content::jsonb ->> 'replaces') || '|' ||"
      " (signed_content::jsonb ->> 'replaced_because') FROM titration.signatures"
      " WHERE result_id = $1::bigint",
      {correction});
  // With 30 pressed as the original, the signed text must name that original's id, not its press
  // number, followed by the reason.
  ASSERT_EQ(signed_content.rows(), 1);
  EXPECT_EQ(signed_content.Text(0, 0), released + "|misread burette");

  // Alice may not take back the link on her own result, and the owner may not reword its reason.
  const Attempt changes[] = {
      {"alice",
       "unnames what her correction replaces",
       "UPDATE titration.results SET replaces = NULL, replaced_because = NULL WHERE id = $1",
       {correction}},
      {"postgres",
       "changes a correction's reason, as the owner",
       "UPDATE titration.results SET replaced_because = 'other' WHERE id = $1",
       {correction}},
  };
  for (const Attempt& attempt : changes) ExpectRefused(attempt);

  const ProgramRun verify = Lab({"verify", Conninfo("bob", kDatabase)});
  EXPECT_EQ(verify.status, 0) << verify.out << verify.err;
}

// What a correction replaces and why, changed round the triggers, is found
// by verify.
TEST(LabCorrectionsVerify, VerifyNamesACorrectionChangedRoundTheTriggers) {
  // Each case names its database, one change to the correction, and the words that verify must
  // start its report with. Clearing the replaced id and rewording the reason are reported
  // differently.
  const struct {
    const char* database;
    const char* tampering;
    const char* named;
  } cases[] = {
      {"corrections_replaces",
       "UPDATE titration.results SET replaces = NULL,"
       " replaced_because = NULL WHERE id = 2",
       "result 2 does not match its audit trail: its fields or content are not those"},
      {"corrections_reason", "UPDATE titration.results SET replaced_because = 'other' WHERE id = 2",
       "result 2 does not match its audit trail: the reason it corrects another result is not"},
  };
  for (const auto& c : cases) {
    // A new database for each case numbers its results from 1, which the fixed ids in the SQL rely
    // on: the press is result 1 and the correction result 2.
    SetUpLab(c.database);
    Connection alice = As("alice", c.database);
    ASSERT_EQ(Press(alice, 1), "1");
    // Result 1 has no signature here, and the correction is still expected to be accepted.
    const Result corrected = alice.Execute(
        "INSERT INTO titration.results (uuid, pressed_at, element, sample_mass, volume_edta,"
        " volume_x, content_hundredths, replaces, replaced_because)"
        " VALUES ($1, now(), 'Eu', '0.5', '10', '10.2', 1530, 1, 'misread burette')",
        {Uuid(2)});
    ASSERT_TRUE(corrected.ok()) << corrected.error()->message;
    // Verify must pass before the tampering, or a later failure would prove nothing about it.
    const ProgramRun clean = Lab({"verify", Conninfo("bob", c.database)});
    ASSERT_EQ(clean.status, 0) << clean.out << clean.err;
    Connection superuser = Superuser(c.database);
    // With this setting, which takes a superuser, PostgreSQL skips ordinary triggers for the rest
    // of the session. Without it the change would be refused and verify would have nothing to
    // find.
    ASSERT_TRUE(superuser.Execute("SET session_replication_role = replica").ok());
    const Result tampered = superuser.Execute(c.tampering);
    ASSERT_TRUE(tampered.ok()) << tampered.error()->message;
    // An UPDATE that matches no row also succeeds, so the count confirms that something was really
    // changed.
    ASSERT_EQ(tampered.affected_rows(), 1);
    const ProgramRun verify = Lab({"verify", Conninfo("bob", c.database)});
    // Status 1 stands for a mismatch found, unlike the 2 seen when the program itself was refused.
    EXPECT_EQ(verify.status, 1) << c.database << ": " << verify.out;
    EXPECT_TRUE(verify.out.starts_with(c.named)) << c.database << ": " << verify.out;
  }
}

// check-logins names the lines of pg_hba.conf that let a reviewer of the
// lab in without a password: Debian's default peer line, a cert or trust
// line that no earlier password line shadows for the same addresses, a
// reviewer named alone; a line for others only, or one after a password
// line for the lab's reviewers, is not named. The file is written and put
// back without a reload, so the server's own logins never change: the view
// reads the file as it is.
TEST_F(LabSignatures, CheckLoginsNamesTheLinesThatLetAReviewerInWithoutAPassword) {
  const std::filesystem::path hba_path = SharedCluster().folder() / "data" / "pg_hba.conf";
  std::ostringstream kept;
  kept << std::ifstream(hba_path).rdbuf();
  // The text kept is what goes back into the file at the end, so an empty read has to stop the
  // test before the first case overwrites the rules.
  ASSERT_FALSE(kept.str().empty());
  const struct {
    const char* what;
    const char* hba;
    int status;
    std::vector<std::string> named;  // the lines' numbers, types and methods
  } cases[] = {
      {"Debian's default",
       "local all postgres peer\nlocal all all peer\nhost all all 127.0.0.1/32 scram-sha-256\n",
       3,
       {"line 2 (local, peer)"}},
      {"the README's lines first",
       "local all postgres peer\nlocal lab_signatures +titration_reviewer scram-sha-256\n"
       "host all +titration_reviewer 127.0.0.1/32 scram-sha-256\nlocal all all peer\n"
       "hostssl all all 127.0.0.1/32 cert\n",
       0,
       {}},
      {"a password line for other addresses, another database's, a reviewer named",
       "hostssl all +titration_reviewer 192.0.2.0/24 scram-sha-256\n"
       "local other_lab +titration_reviewer scram-sha-256\nhostssl all all 0.0.0.0/0 cert\n"
       "local all alice trust\nlocal all rita trust\nhost all all all md5\n",
       3,
       {"line 3 (hostssl, cert)", "line 5 (local, trust)"}},
  };
  // The checks in this loop are EXPECT only, so a mismatch doesn't leave the test before the
  // original rules are written back.
  for (const auto& c : cases) {
    // The temporary stream is closed at the end of this statement, so the rules are on disk before
    // the program asks the server for them.
    std::ofstream(hba_path, std::ios::trunc) << c.hba;
    const ProgramRun check = Lab({"check-logins", Conninfo(TestCluster::kSuperuser, kDatabase)});
    EXPECT_EQ(check.status, c.status) << c.what << ": " << check.out << check.err;
    std::vector<std::string> named;
    std::istringstream lines(check.out);
    for (std::string line; std::getline(lines, line);) {
      if (line.starts_with("pg_hba.conf ")) named.push_back(line.substr(12, line.find(')') - 11));
    }
    EXPECT_EQ(named, c.named) << c.what << ": " << check.out;
  }
  std::ofstream(hba_path, std::ios::trunc) << kept.str();

  // Only a superuser reads the rules; anyone else is told the server refused.
  const ProgramRun analyst = Lab({"check-logins", Conninfo("bob", kDatabase)});
  // Status 2 means that the check could not be made, which differs from 0 for no such line and 3
  // for lines found.
  EXPECT_EQ(analyst.status, 2) << analyst.out;
  EXPECT_NE(analyst.err.find("pg_hba_file_rules"), std::string::npos) << analyst.err;
}

// The superuser going round the triggers: verify names the signature or
// the result that no longer matches the trail.
TEST(LabSignaturesVerify, VerifyNamesASignatureOrStateChangedRoundTheTriggers) {
  // An empty tampering text marks the case that is left alone, which must pass verify; any other
  // is run as SQL and must make it fail.
  struct Case {
    const char* database;
    const char* tampering;
    const char* named;
  };
  // Signature 1 is the review and signature 2 the release. The cases change a signer's name, the
  // signed text without its hash, a whole signature, and the state without a matching signature,
  // and each has its own message.
  const Case cases[] = {
      {"signatures_clean", "", "the audit trail fits: "},
      {"signatures_name", "UPDATE titration.signatures SET full_name = 'Someone Else' WHERE id = 1",
       "signature 1 does not match its audit trail: it is not the signature its audit row "
       "recorded"},
      {"signatures_content",
       "UPDATE titration.signatures SET signed_content = replace(signed_content, 'S-7', 'S-9')"
       " WHERE id = 2",
       "signature 2 does not match its audit trail: what it signed does not give its hash"},
      {"signatures_gone", "DELETE FROM titration.signatures WHERE id = 2",
       "signature 2 does not match its audit trail: its audit row records it, but the signature "
       "is gone"},
      {"signatures_state", "UPDATE titration.results SET signature_state = 'reviewed'",
       "result 1 does not match its audit trail: its state (reviewed) is not the one its "
       "signatures give"},
  };
  for (const Case& c : cases) {
    SetUpLab(c.database);
    Connection alice = As("alice", c.database);
    const std::string id = Press(alice, 1);
    // Has to come before the signing, so that S-7 becomes part of the signed content. Without it,
    // the case that replaces S-7 by S-9 would update a row and leave its text the same.
    ASSERT_TRUE(alice.Execute("SELECT titration.set_label($1::bigint, 'S-7')", {id}).ok());
    Connection rita = As("rita", c.database);
    for (const char* meaning : {"reviewed", "released"}) {
      const Result signed_now =
          rita.Execute("SELECT titration.sign(ARRAY[$1::bigint], $2)", {id, meaning});
      ASSERT_TRUE(signed_now.ok()) << signed_now.error()->message;
    }
    if (*c.tampering) {
      Connection superuser = Superuser(c.database);
      // Skips ordinary triggers in this session only; the sessions of alice and rita, and verify's
      // own, are not affected.
      ASSERT_TRUE(superuser.Execute("SET session_replication_role = replica").ok());
      const Result tampered = superuser.Execute(c.tampering);
      ASSERT_TRUE(tampered.ok()) << c.tampering << ": " << tampered.error()->message;
      // The change of state has no WHERE clause and still touches one row, because each database
      // holds a single result.
      ASSERT_EQ(tampered.affected_rows(), 1) << c.tampering;
    }
    const ProgramRun verify = Lab({"verify", Conninfo("bob", c.database)});
    EXPECT_EQ(verify.status, *c.tampering ? 1 : 0) << c.database << ": " << verify.out;
    EXPECT_TRUE(verify.out.starts_with(c.named)) << c.database << ": " << verify.out;
    if (!*c.tampering) {
      // The untouched case must also count both signatures, so a verify that skipped them could
      // not pass.
      EXPECT_TRUE(verify.out.ends_with("; 2 signatures match it\n")) << verify.out;
    }
  }
}

}  // namespace
}  // namespace lab_test
