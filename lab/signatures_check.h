#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "history/pg_handle.h"

// Checks every signature against its row of the audit trail, in one
// snapshot: the result, meaning, signer, printed name, time and hash as the
// trail recorded them, and the hash as what was signed gives it; then each
// result's state as its signatures and later labels give it. A signature or
// a state changed round the triggers shows even though the trail fits.
namespace lab {

struct SignatureMismatch {
  bool of_result = false;  // a result's state, else a signature
  std::int64_t id = 0;     // the lowest id that does not match
  std::string why;
};

struct SignaturesCheck {
  std::int64_t signatures = 0;  // signatures that were checked
  std::optional<SignatureMismatch> first_mismatch;
  std::optional<history::pg::Error> error;
};

SignaturesCheck CheckSignatures(history::pg::Connection& connection);

}  // namespace lab
