#pragma once

#include <string>

// Who runs this program, as the system names them: the person this PC's
// record writes into its audit trail.
namespace history {

// The account's login name (POSIX: the password database's entry of the
// real user, not an environment variable anyone may set); elsewhere the
// USERNAME or USER variable. Empty when the system gives none.
std::string SystemLoginName();

}  // namespace history
