#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Review and release: a reviewer's electronic signatures on results, kept
// by a record that can prove who signs (the lab's server). A result is
// recorded until reviewed, then released; a label changed after a review
// leaves it changed after signing, to be reviewed again.
namespace history {

enum class SignatureState { kRecorded, kReviewed, kReleased, kChangedAfterSigning };
enum class SignatureMeaning { kReviewed, kReleased };

// The state in the user's words, as the window and the report show it.
std::string_view SignatureStateText(SignatureState state);
// "Reviewed" or "Released", the meaning a signature shows.
std::string_view SignatureMeaningText(SignatureMeaning meaning);

struct Signature {
  SignatureMeaning meaning = SignatureMeaning::kReviewed;
  std::string role;            // who signed, as the server knows them
  std::string full_name;       // their printed name
  std::string signed_at;       // the server's time, FormatTimestamp's form (offset included)
  std::string content_sha256;  // of what was signed, in hex
  friend bool operator==(const Signature&, const Signature&) = default;
};

// One result's state and its signatures, oldest first.
struct ResultSignatures {
  std::int64_t result_id = 0;
  SignatureState state = SignatureState::kRecorded;
  std::vector<Signature> signatures;
  std::int64_t corrected_by = 0;  // the result recorded as its correction, 0 when none
  // For a correction: the result it replaces and why; 0 and empty otherwise.
  std::int64_t replaces = 0;
  std::string replaced_because = {};
  friend bool operator==(const ResultSignatures&, const ResultSignatures&) = default;
};

// What a signing did: how many results it signed, or why it signed none.
struct SigningOutcome {
  std::int64_t signed_count = 0;
  std::string error;
  bool wrong_password = false;  // the server did not take the password
  bool ended = false;           // signing has ended for this run (three wrong in a row)
  explicit operator bool() const { return error.empty(); }
};

// Why this PC's record offers no signing.
inline constexpr std::string_view kNoSigningOnThisPc =
    "Signing needs the lab's server: this PC's record has no one to prove a password to, "
    "so its results cannot be reviewed or released.";

}  // namespace history
