/*
 * Signs results under the signer's own login and reads the signatures back. Sign first asks
 * WhySigningUnavailable, then opens a second connection from the bench connection's parameters and
 * the typed password, and runs the server's signing function there. The two share
 * wrong_passwords_, which counts refusals in a row, goes back to 0 once a password is proved, and
 * at three ends signing for this store. SignaturesOf needs no password: it reads through the
 * store's usual Run and folds the joined rows into one entry per result.
 */
#include <ctime>

#include "history/local_time.h"
#include "history/pg_store.h"
#include "history/pg_text.h"
#include "history/timestamp.h"

// Each signing proves the person's password to the server on a new
// connection as their own role, which signs and is closed again: the bench's
// connection, opened once for the run, proves nothing about who sits at it
// now. The password goes to libpq and is never kept here.
namespace history {
namespace {

using pg::Result;

constexpr int kWrongPasswordsEndingSigning = 3;

using pg_text::Number;

// PostgreSQL's text form of a bigint[]: 4, 7 and 9 become "{4,7,9}", and no ids "{}", an array
// that matches no row.
std::string IdArray(std::span<const std::int64_t> ids) {
  std::string text = "{";
  for (std::size_t i = 0; i < ids.size(); ++i) {
    if (i) text += ',';
    text += std::to_string(ids[i]);
  }
  return text + "}";
}

// A value in a libpq connection string, quoted.
std::string Quoted(std::string_view value) {
  std::string text = "'";
  for (const char c : value) {
    // Within single quotes libpq takes a backslash as its escape, so a'b goes as 'a\'b'.
    // Unescaped, the quote would end the value and the rest would be read as further parameters.
    if (c == '\'' || c == '\\') text += '\\';
    text += c;
  }
  return text + "'";
}

// The connection's own parameters (host, port, role, database, TLS),
// without any password it was opened with.
std::string ConninfoOf(PGconn* connection) {
  std::string conninfo;
  // The array is allocated by libpq and ends at an entry with a null keyword. The values are
  // copied into conninfo before it is freed.
  PQconninfoOption* options = PQconninfo(connection);
  for (PQconninfoOption* option = options; option && option->keyword; ++option) {
    const std::string_view keyword = option->keyword;
    // Unset and empty options are left out, so that libpq falls back on its own defaults for them.
    if (!option->val || !*option->val || keyword == "password") continue;
    if (!conninfo.empty()) conninfo += ' ';
    conninfo += keyword;
    conninfo += '=';
    conninfo += Quoted(option->val);
  }
  PQconninfoFree(options);
  return conninfo;
}

SignatureState StateOf(std::string_view text) {
  if (text == "reviewed") return SignatureState::kReviewed;
  if (text == "released") return SignatureState::kReleased;
  if (text == "changed") return SignatureState::kChangedAfterSigning;
  // "recorded" and any text not known here come out as unsigned, so an unfamiliar state is not
  // shown as a signature.
  return SignatureState::kRecorded;
}

}  // namespace

std::string PgStore::WhySigningUnavailable() const {
  if (wrong_passwords_ >= kWrongPasswordsEndingSigning) {
    return "Signing has ended for this run after three wrong passwords in a row: start the "
           "program again to sign.";
  }
  return {};
}

SigningOutcome PgStore::Sign(std::span<const std::int64_t> ids, SignatureMeaning meaning,
                             std::string_view password) {
  // Asked before anything is sent, so that a fourth password does not reach the server.
  if (std::string why = WhySigningUnavailable(); !why.empty()) {
    return {0, std::move(why), false, true};
  }
  if (ids.empty()) return {0, "No result is chosen to sign."};
  if (password.empty()) return {0, "Type your password to sign."};
  pg::Connection signer = pg::Connection::Open(ConninfoOf(connection_.get()), password);
  // libpq answers this for a failed connection too, which is how a refused password is told from a
  // server that could not be reached.
  const bool password_used = signer.get() && PQconnectionUsedPassword(signer.get()) != 0;
  if (!signer.ok()) {
    // Not counted as a wrong password: a network failure uses up no try.
    if (!password_used) {
      return {0, "The lab's server could not be reached to sign: " + signer.error()->message};
    }
    // The first wrong password leaves 3 - 1 = 2 tries, the second 1, and the third 0, which also
    // sets the outcome's last flag.
    const int left = kWrongPasswordsEndingSigning - ++wrong_passwords_;
    SigningOutcome outcome{0, "", true, left == 0};
    outcome.error = left == 0
                        ? "The server did not take the password: nothing was signed, and "
                          "signing has ended for this run after three wrong passwords."
                        : "The server did not take the password: nothing was signed (" +
                              std::to_string(left) + (left == 1 ? " try" : " tries") + " left).";
    return outcome;
  }
  // Under a login method that asks for no password the connection opens whatever was typed, so
  // success alone proves nothing.
  if (!password_used) {
    return {0,
            "The lab's server let the signing connection in without asking for the password, so "
            "it cannot prove who signs: nothing was signed. Its pg_hba.conf must ask reviewers for "
            "their password (scram-sha-256)."};
  }
  // Cleared before the statement runs: the password is proved even if the server then refuses to
  // sign these results.
  wrong_passwords_ = 0;
  const Result signed_ids = signer.Execute(
      "SELECT titration.sign($1::bigint[], $2)",
      {IdArray(ids), meaning == SignatureMeaning::kReleased ? "released" : "reviewed"});
  if (!signed_ids.ok()) return {0, signed_ids.error()->message};
  return {Number(signed_ids.Text(0, 0)), {}};
}

std::vector<ResultSignatures> PgStore::SignaturesOf(std::span<const std::int64_t> ids) {
  // The left join keeps an unsigned result as one row with null signature columns; a result signed
  // twice gives two rows. Sorting by r.id first keeps a result's rows together, which the loop
  // below relies on.
  const Result read =
      Run("SELECT r.id, r.signature_state, s.meaning, s.signed_by, s.full_name,"
          " floor(extract(epoch FROM s.signed_at))::bigint, s.content_sha256,"
          " (SELECT c.id FROM titration.results c WHERE c.replaces = r.id),"
          " r.replaces, r.replaced_because"
          " FROM titration.results r LEFT JOIN titration.signatures s ON s.result_id = r.id"
          " WHERE r.id = ANY ($1::bigint[]) ORDER BY r.id, s.id",
          {IdArray(ids)});
  std::vector<ResultSignatures> results;
  for (int row = 0; row < read.rows(); ++row) {
    const std::int64_t id = Number(read.Text(row, 0));
    // Rows for the ids 4, 4, 7 make two entries, the first with two signatures. An id without a
    // row on the server gets no entry.
    if (results.empty() || results.back().result_id != id) {
      // In both id fields 0 stands for none: not replaced by a later result, and not itself a
      // replacement.
      results.push_back({id,
                         StateOf(read.Text(row, 1)),
                         {},
                         read.IsNull(row, 7) ? 0 : Number(read.Text(row, 7)),
                         read.IsNull(row, 8) ? 0 : Number(read.Text(row, 8)),
                         std::string(read.Text(row, 9))});
    }
    if (read.IsNull(row, 2)) continue;
    results.back().signatures.push_back(
        {read.Text(row, 2) == "released" ? SignatureMeaning::kReleased
                                         : SignatureMeaning::kReviewed,
         std::string(read.Text(row, 3)), std::string(read.Text(row, 4)),
         FormatTimestamp(LocalTimeAt(static_cast<std::time_t>(Number(read.Text(row, 5))))),
         std::string(read.Text(row, 6))});
  }
  return results;
}

}  // namespace history
