/*
 * Signs results through PgStore against a live server and checks what each signing leaves behind:
 * the result's state, its signatures and their number in the database. A test records results as
 * analysts, opens a store as a reviewer and calls Sign, review before release, then reads the
 * effect back through SignaturesOf or by SQL as superuser. The tests share one database, set up
 * once for the suite, so they press under numbers of their own and compare signature counts before
 * and after. Refusals are told apart by the wrong_password and ended flags and by words in the
 * error.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <vector>

#include "history/pg_store.h"
#include "history/timestamp.h"
#include "tests/lab/lab_fixture.h"
#include "tests/lab/reviewer_passwords.h"

// Review and release through the Store on the lab's server, whose
// pg_hba.conf asks reviewers for their password as a lab's must: each
// signing proves it on a connection of its own.
namespace history {
namespace {

using lab_test::As;
using lab_test::Conninfo;
using lab_test::Lab;
using lab_test::ProgramRun;
using lab_test::SharedCluster;
using lab_test::Superuser;
using lab_test::TestCluster;

constexpr const char* kDatabase = "store_signatures";
// Both passwords hold a space and an apostrophe, which need quoting in a conninfo string and, for
// the apostrophe, in an SQL literal, so a step that pastes one in raw fails here.
constexpr const char* kRitasPassword = "rita's secret";
constexpr const char* kCarlsPassword = "carl's secret";

// Runs on a fresh superuser connection each time, so it sees what other connections have
// committed, whatever rights the role under test has. Gives the first column of the first row as
// text, or an empty string after a failed statement; the failure is reported but does not stop the
// caller.
std::string Scalar(const std::string& sql, std::initializer_list<pg::Param> params = {}) {
  pg::Connection connection = Superuser(kDatabase);
  const pg::Result result = connection.Execute(sql, params);
  EXPECT_TRUE(result.ok()) << sql << ": " << result.error()->message;
  return result.ok() ? std::string(result.Text(0, 0)) : std::string();
}

// Holds no state of its own: the database and the people in it are what the tests share.
class PgStoreSignatures : public ::testing::Test {
 protected:
  // Runs once, before the first test of the suite. Carl has to be there before the passwords are
  // required, since he is one of the two reviewers named to that step.
  static void SetUpTestSuite() {
    lab_test::SetUpLab(kDatabase);
    const std::string conninfo = Conninfo(TestCluster::kSuperuser, kDatabase);
    // Carl records and reviews.
    for (const char* flag : {"--analyst", "--reviewer"}) {
      // The same person is added twice, once for each flag, and the second run must succeed as
      // well: that is how carl comes to hold both roles.
      const ProgramRun added = Lab({"add-person", conninfo, "carl", "Carl Both", flag});
      ASSERT_EQ(added.status, 0) << added.out << added.err;
    }
    std::string why;
    ASSERT_TRUE(lab_test::RequireReviewersPasswords(
        SharedCluster(), kDatabase, {{"rita", kRitasPassword}, {"carl", kCarlsPassword}}, &why))
        << why;
  }
};

// The streamed message is evaluated only when the expectation fails, so error is not touched after
// a good opening. A failed opening gives a null pointer, which is why the tests assert on the
// store before using it.
std::unique_ptr<PgStore> StoreAs(std::string_view role, std::string_view password = {}) {
  PgStore::Opening opening = PgStore::Open(Conninfo(role, kDatabase), password);
  EXPECT_TRUE(opening.store) << role << ": " << opening.error->message;
  return std::move(opening.store);
}

// Records press n directly on a connection of the role's own, not through a PgStore, and gives the
// new result's id. When Press hands back no id the answer is 0. The password matters for a role
// the server asks for one, such as carl.
std::int64_t Pressed(std::string_view role, int n, std::string_view password = {}) {
  pg::Connection connection = pg::Connection::Open(Conninfo(role, kDatabase), password);
  EXPECT_TRUE(connection.ok()) << role << ": " << connection.error()->message;
  const std::string id = lab_test::Press(connection, n);
  return id.empty() ? 0 : std::stoll(id);
}

// Keeps the order in which SignaturesOf answers, so a comparison with a list of states also checks
// that order.
std::vector<SignatureState> StatesOf(PgStore& store, std::span<const std::int64_t> ids) {
  std::vector<SignatureState> states;
  for (const ResultSignatures& result : store.SignaturesOf(ids)) states.push_back(result.state);
  return states;
}

// Counts the signatures of the whole database, those of other tests included. A test therefore
// takes the count beforehand and expects the same text again, which proves that a refused signing
// left no row behind.
std::string SignatureCount() { return Scalar("SELECT count(*) FROM titration.signatures"); }

TEST_F(PgStoreSignatures, AReviewerReviewsThenReleasesTwoAnalystsResults) {
  // The braces evaluate from left to right, so alice's result is ids[0] and bob's is ids[1].
  const std::vector<std::int64_t> ids = {Pressed("alice", 1), Pressed("bob", 2)};
  std::unique_ptr<PgStore> rita = StoreAs("rita", kRitasPassword);
  ASSERT_TRUE(rita);
  EXPECT_EQ(rita->WhySigningUnavailable(), "");
  EXPECT_EQ(StatesOf(*rita, ids),
            (std::vector{SignatureState::kRecorded, SignatureState::kRecorded}));

  // One call signs both results, though two different analysts recorded them, and signed_count
  // tells how many it signed. The release that follows relies on this review.
  const SigningOutcome reviewed = rita->Sign(ids, SignatureMeaning::kReviewed, kRitasPassword);
  ASSERT_TRUE(reviewed) << reviewed.error;
  EXPECT_EQ(reviewed.signed_count, 2);
  const SigningOutcome released = rita->Sign(ids, SignatureMeaning::kReleased, kRitasPassword);
  ASSERT_TRUE(released) << released.error;
  EXPECT_EQ(released.signed_count, 2);

  const std::vector<ResultSignatures> results = rita->SignaturesOf(ids);
  ASSERT_EQ(results.size(), 2u);
  // Results must come back in the order of the ids asked for, and each result's signatures in the
  // order they were made: the review at 0, the release at 1.
  for (std::size_t i = 0; i < results.size(); ++i) {
    const ResultSignatures& result = results[i];
    EXPECT_EQ(result.result_id, ids[i]);
    EXPECT_EQ(result.state, SignatureState::kReleased);
    ASSERT_EQ(result.signatures.size(), 2u);
    EXPECT_EQ(result.signatures[0].meaning, SignatureMeaning::kReviewed);
    EXPECT_EQ(result.signatures[1].meaning, SignatureMeaning::kReleased);
    // Both signatures are held against the hash of the row as it stands now. The release must
    // therefore leave alone whatever signed_content covers, or the reviewing signature would no
    // longer match.
    for (const Signature& signature : result.signatures) {
      EXPECT_EQ(signature.role, "rita");
      EXPECT_EQ(signature.full_name, "Rita Reviewer");
      EXPECT_TRUE(IsTimestamp(signature.signed_at)) << signature.signed_at;
      // The hash of the result as it was signed, recomputed here from the row.
      EXPECT_EQ(signature.content_sha256,
                Scalar("SELECT encode(sha256(convert_to(titration.signed_content(r), 'UTF8')),"
                       " 'hex') FROM titration.results r WHERE id = $1::bigint",
                       {std::to_string(ids[i])}));
    }
  }
  // The command-line program must also accept the signed record, here on the connection of an
  // analyst who signed nothing.
  const ProgramRun verify = Lab({"verify", Conninfo("bob", kDatabase)});
  EXPECT_EQ(verify.status, 0) << verify.out << verify.err;
}

TEST_F(PgStoreSignatures, AWrongPasswordSignsNothingAndThreeInARowEndSigning) {
  const std::vector<std::int64_t> ids = {Pressed("alice", 10)};
  std::unique_ptr<PgStore> rita = StoreAs("rita", kRitasPassword);
  ASSERT_TRUE(rita);
  const std::string before = SignatureCount();

  // Two wrong, then the right one: the count of wrong ones starts again.
  for (int i = 0; i < 2; ++i) {
    // A wrong password is an ordinary refusal at this point: the flag names the cause, nothing is
    // signed, and the store can go on signing.
    const SigningOutcome wrong = rita->Sign(ids, SignatureMeaning::kReviewed, "rita's guess");
    EXPECT_FALSE(wrong);
    EXPECT_TRUE(wrong.wrong_password);
    EXPECT_FALSE(wrong.ended);
    EXPECT_EQ(wrong.signed_count, 0);
    EXPECT_NE(wrong.error.find("did not take the password"), std::string::npos) << wrong.error;
  }
  EXPECT_EQ(SignatureCount(), before);
  // This success is what resets the count. Were the two wrong tries above still counted, the next
  // wrong one would be the third and would end signing at once, where the loop below expects
  // false, false, true.
  ASSERT_TRUE(rita->Sign(ids, SignatureMeaning::kReviewed, kRitasPassword));
  EXPECT_EQ(StatesOf(*rita, ids), (std::vector{SignatureState::kReviewed}));
  const std::string reviewed = SignatureCount();

  const std::vector<bool> ended = {false, false, true};
  // Only the third wrong password in a row sets ended. The results stay reviewed throughout, since
  // none of these releases goes through.
  for (const bool ends : ended) {
    const SigningOutcome wrong = rita->Sign(ids, SignatureMeaning::kReleased, "rita's guess");
    EXPECT_FALSE(wrong);
    EXPECT_EQ(wrong.ended, ends);
  }
  EXPECT_NE(rita->WhySigningUnavailable(), "");
  // Once signing has ended the password no longer decides: the refusal reports ended and leaves
  // wrong_password false, although the right one was given. It lasts as long as this store, whose
  // WhySigningUnavailable now gives a reason.
  const SigningOutcome after = rita->Sign(ids, SignatureMeaning::kReleased, kRitasPassword);
  EXPECT_FALSE(after) << "the right password no longer signs in this run";
  EXPECT_TRUE(after.ended);
  EXPECT_FALSE(after.wrong_password);
  EXPECT_EQ(SignatureCount(), reviewed);
  // Reading still works on the store that may no longer sign, and the review made between the
  // wrong tries stands.
  EXPECT_EQ(StatesOf(*rita, ids), (std::vector{SignatureState::kReviewed}));
}

TEST_F(PgStoreSignatures, ALabelChangedAfterReviewIsChangedAfterSigningUntilReviewedAgain) {
  const std::int64_t id = Pressed("alice", 20);
  const std::vector<std::int64_t> ids = {id};
  // The labels are set by alice on a connection of her own, separate from rita's store, so rita
  // has to learn of the change from the server.
  pg::Connection alice = As("alice", kDatabase);
  ASSERT_TRUE(
      alice.Execute("SELECT titration.set_label($1::bigint, 'S-1')", {std::to_string(id)}).ok());
  std::unique_ptr<PgStore> rita = StoreAs("rita", kRitasPassword);
  ASSERT_TRUE(rita);
  // The review is made while the label is S-1. Changing it to S-2 afterwards leaves a signature on
  // content the result no longer has, which gives the state expected below.
  ASSERT_TRUE(rita->Sign(ids, SignatureMeaning::kReviewed, kRitasPassword));
  ASSERT_TRUE(
      alice.Execute("SELECT titration.set_label($1::bigint, 'S-2', 'typo')", {std::to_string(id)})
          .ok());
  EXPECT_EQ(StatesOf(*rita, ids), (std::vector{SignatureState::kChangedAfterSigning}));
  EXPECT_EQ(SignatureStateText(SignatureState::kChangedAfterSigning), "changed after signing");

  // The password is right, so wrong_password must stay false: the release is refused for the state
  // of the result, and the error uses the same words as SignatureStateText.
  const SigningOutcome refused = rita->Sign(ids, SignatureMeaning::kReleased, kRitasPassword);
  EXPECT_FALSE(refused);
  EXPECT_FALSE(refused.wrong_password);
  EXPECT_NE(refused.error.find("changed after signing"), std::string::npos) << refused.error;
  // A second review signs the content as it is now, with label S-2, and only then does the release
  // go through.
  ASSERT_TRUE(rita->Sign(ids, SignatureMeaning::kReviewed, kRitasPassword));
  ASSERT_TRUE(rita->Sign(ids, SignatureMeaning::kReleased, kRitasPassword));
  EXPECT_EQ(StatesOf(*rita, ids), (std::vector{SignatureState::kReleased}));
}

TEST_F(PgStoreSignatures, TheQueryOfResultsNotYetReviewedLeavesOutTheReviewedOnes) {
  // Each result ends in a different state: ids[0] released, ids[1] reviewed and then changed,
  // ids[2] only recorded.
  const std::vector<std::int64_t> ids = {Pressed("alice", 40), Pressed("bob", 41),
                                         Pressed("alice", 42)};
  std::unique_ptr<PgStore> rita = StoreAs("rita", kRitasPassword);
  ASSERT_TRUE(rita);
  ASSERT_TRUE(rita->Sign(std::vector{ids[0], ids[1]}, SignatureMeaning::kReviewed, kRitasPassword));
  ASSERT_TRUE(rita->Sign(std::vector{ids[0]}, SignatureMeaning::kReleased, kRitasPassword));
  pg::Connection bob = As("bob", kDatabase);
  // This is the first label of ids[1], so it needs no reason, yet it still changes what the review
  // had signed.
  ASSERT_TRUE(
      bob.Execute("SELECT titration.set_label($1::bigint, 'S-41')", {std::to_string(ids[1])}).ok());

  RowQuery unreviewed;
  unreviewed.unreviewed = true;
  std::vector<std::int64_t> found;
  // The query runs over the whole record from the lowest id up, and other tests leave rows there
  // too, so only this test's three ids are kept. The limit of 10000 is far above what the suite
  // records.
  for (const RecordedResult& row : rita->QueryRowsAfter(unreviewed, 0, 10000)) {
    if (std::ranges::find(ids, row.id) != ids.end()) found.push_back(row.id);
  }
  EXPECT_EQ(found, (std::vector{ids[1], ids[2]})) << "released left out, changed and recorded in";
  RowQuery every;
  // Taking one count from the other leaves the rows the filter dropped. They must be just the live
  // ones in state reviewed or released, so a result changed after signing counts as unreviewed.
  EXPECT_EQ(rita->QueryCount(every) - rita->QueryCount(unreviewed),
            std::stoll(Scalar("SELECT count(*) FROM titration.results WHERE deleted_at IS NULL"
                              " AND signature_state IN ('reviewed', 'released')")));
  // IsWithin has a direction: the filtered query lies within the one without a filter, and not the
  // other way round.
  EXPECT_TRUE(IsWithin(unreviewed, every));
  EXPECT_FALSE(IsWithin(every, unreviewed));
}

TEST_F(PgStoreSignatures, TheServerRefusesWhatTheStoreMustNotSign) {
  // Carl is a reviewer as well, so the server asks for his password even when he only records a
  // result.
  const std::int64_t carls = Pressed("carl", 30, kCarlsPassword);
  std::unique_ptr<PgStore> carl = StoreAs("carl", kCarlsPassword);
  ASSERT_TRUE(carl);
  // Taken ahead of both refusals, so the one comparison at the end covers them together. The press
  // recorded for alice in between adds a result but no signature.
  const std::string before = SignatureCount();
  // Password and role are both in order here; what stands in the way is that carl recorded the
  // result himself.
  const SigningOutcome own =
      carl->Sign(std::vector{carls}, SignatureMeaning::kReviewed, kCarlsPassword);
  EXPECT_FALSE(own);
  EXPECT_NE(own.error.find("nobody signs a result of their own"), std::string::npos) << own.error;

  // Over TLS with her client certificate the server asks rita for no
  // password: such a connection proves nothing of who signs.
  std::string why;
  ASSERT_TRUE(SharedCluster().MakeClientCertificate("rita", &why)) << why;
  // No password is passed to Open, as the certificate alone lets rita in.
  PgStore::Opening opening =
      PgStore::Open(SharedCluster().TlsConninfo("rita", kDatabase, "localhost"));
  ASSERT_TRUE(opening.store) << opening.error->message;
  // The right password is given, but the server never asks for it and so cannot vouch for it. Sign
  // must refuse without calling the password wrong.
  const SigningOutcome unproven = opening.store->Sign(std::vector{Pressed("alice", 31)},
                                                      SignatureMeaning::kReviewed, kRitasPassword);
  EXPECT_FALSE(unproven);
  EXPECT_FALSE(unproven.wrong_password);
  EXPECT_NE(unproven.error.find("without asking for the password"), std::string::npos)
      << unproven.error;
  EXPECT_EQ(SignatureCount(), before);
}

// A released result is corrected by a new press that names it: kept with
// its reason in the trail, found again by its uuid when sent twice, and
// refused without a reason or a second time; the released result stays.
TEST_F(PgStoreSignatures, AReleasedResultIsCorrectedByANewPressNamingIt) {
  const std::int64_t released = Pressed("alice", 50);
  std::unique_ptr<PgStore> rita = StoreAs("rita", kRitasPassword);
  ASSERT_TRUE(rita);
  // The order of the list matters: the release needs the review before it. The result must be
  // released before the correction below is tried.
  for (const SignatureMeaning meaning :
       {SignatureMeaning::kReviewed, SignatureMeaning::kReleased}) {
    const SigningOutcome signed_now = rita->Sign(std::vector{released}, meaning, kRitasPassword);
    ASSERT_TRUE(signed_now) << signed_now.error;
  }
  // Alice is no reviewer, so her store opens without a password.
  std::unique_ptr<PgStore> alice = StoreAs("alice");
  ASSERT_TRUE(alice);
  // The uuid is fixed so that the same press can be sent again and recognised; with a fresh uuid
  // each sending would be a new result.
  const NewResult press{"2027-01-02T11:00:00+02:00",
                        "Eu",
                        "0.5",
                        "10",
                        "10.2",
                        1530,
                        lab_test::Uuid(51),
                        Origin::kDesktop};

  // The table's own constraint turns down an empty reason, and its name shows in the error.
  // Nothing is kept, so the same press with the same uuid can succeed in the next call.
  const Insertion unexplained = alice->InsertCorrection(press, released, "");
  EXPECT_FALSE(unexplained);
  EXPECT_NE(unexplained.error.find("results_replaces_with_reason"), std::string::npos)
      << unexplained.error;

  const Insertion kept = alice->InsertCorrection(press, released, "misread burette");
  ASSERT_TRUE(kept) << kept.error;
  // A resend has to be recognised by its uuid before the rule of one correction for each result
  // applies; otherwise it would be refused like the press under Uuid(52) below.
  const Insertion again = alice->InsertCorrection(press, released, "misread burette");
  EXPECT_EQ(again.id, kept.id) << again.error;
  EXPECT_EQ(Scalar("SELECT replaces || '|' || replaced_because || '|' || recorded_by"
                   " FROM titration.results WHERE id = $1::bigint",
                   {std::to_string(kept.id)}),
            std::to_string(released) + "|misread burette|alice");
  // The reason must stand in the trail's insert entry as well as in the result's own row.
  EXPECT_EQ(Scalar("SELECT (new_value::jsonb ->> 'replaces') || '|' || reason"
                   " FROM titration.audit WHERE what = 'insert' AND result_id = $1::bigint",
                   {std::to_string(kept.id)}),
            std::to_string(released) + "|misread burette");

  // The same values under another uuid are a new press and not a resend, so this is a real second
  // correction. The refusal names the result that already corrects the released one.
  NewResult second = press;
  second.uuid = lab_test::Uuid(52);
  const Insertion twice = alice->InsertCorrection(second, released, "another slip");
  EXPECT_FALSE(twice);
  EXPECT_NE(twice.error.find("corrected already, by result " + std::to_string(kept.id)),
            std::string::npos)
      << twice.error;
  // Even with a reason the label of a released result stays as it is, though alice recorded it
  // herself.
  EXPECT_FALSE(alice->SetLabel(released, "S-1", "typo"));
  const std::vector<ResultSignatures> read = alice->SignaturesOf(std::vector{released, kept.id});
  ASSERT_EQ(read.size(), 2u);
  EXPECT_EQ(read[0].state, SignatureState::kReleased);
  // The link is read from the corrected side: the released result gives the id of its correction,
  // and 0 stands for none.
  EXPECT_EQ(read[0].corrected_by, kept.id);
  EXPECT_EQ(read[1].corrected_by, 0) << "the correction itself is corrected by none";
}

}  // namespace
}  // namespace history
