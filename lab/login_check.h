#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "history/pg_handle.h"

// Finds the lines of the server's pg_hba.conf, as its file reads now, that
// may let a reviewer of this database in without a password (trust, peer,
// ident, cert, gss, sspi): a signature made through one proves nothing,
// whatever the program refuses. A line counts as closed when an earlier
// password or reject line of the same kind of connection takes all of the
// lab's reviewers to this database from the same addresses; anything the
// check cannot judge (regular expressions, @files, other addresses) counts
// as open. Reading pg_hba_file_rules needs a superuser.
namespace lab {

struct OpenLogin {
  std::int64_t line = 0;
  std::string type;    // local, host, hostssl, ...
  std::string method;  // the auth method that asks for no password
};

struct LoginCheck {
  std::vector<OpenLogin> open;
  std::optional<history::pg::Error> error;
};

LoginCheck CheckLogins(history::pg::Connection& connection);

}  // namespace lab
