/*
 * Holds the help text as one constant, which RunLabCommandLine writes to out for --help and to err
 * after a usage error's message.
 */
#include "lab/lab_usage.h"

namespace lab {

// The text is kept by hand: a command or flag changed in ParseLabArguments, or a status changed in
// ExitStatus, has to be changed here too. The include above is needed for linking, not just for
// the type: a const at namespace scope is private to its file unless an extern declaration, here
// the header's, comes before it.
const std::string_view kUsage =
    "Usage: titration-lab init CONNINFO\n"
    "       titration-lab add-person CONNINFO ROLE \"FULL NAME\" --analyst|--reviewer|--admin\n"
    "       titration-lab verify CONNINFO\n"
    "       titration-lab check-logins CONNINFO\n"
    "       titration-lab --help\n"
    "       titration-lab --version\n"
    "\n"
    "Sets up and checks the lab's record of titration results on a PostgreSQL\n"
    "server. CONNINFO is a libpq connection string (\"host=lab.example dbname=lab\"),\n"
    "a URI (postgresql://...) or \"service=NAME\" from pg_service.conf.\n"
    "\n"
    "  init        apply the schema's migrations that the database lacks (run\n"
    "              again, it applies nothing); needs CREATEROLE and the right to\n"
    "              create in the database\n"
    "  add-person  make ROLE a person of the lab: the role with its login (unless\n"
    "              it exists), the group, and the full name reports show\n"
    "  verify      check the audit trail's hash chain from its first row to its\n"
    "              head and every result against its trail, and name the first\n"
    "              row or result that does not fit\n"
    "  check-logins  name the lines of the server's pg_hba.conf (as its file reads\n"
    "              now) that may let a reviewer in without a password, so that\n"
    "              anyone acting as their OS account could sign in their name;\n"
    "              needs a superuser\n"
    "\n"
    "Exit status: 0 done (verify: everything fits; check-logins: no line open);\n"
    "1 verify found a row or a result that does not fit; 2 the server refused;\n"
    "3 check-logins found a line open to reviewers without a password; 64 wrong\n"
    "usage; 69 no connection to the server.\n";

}  // namespace lab
