#include "lab/login_check.h"

#include <charconv>
#include <string_view>

namespace lab {
namespace {

using history::pg::Result;

// A superuser counts as a member of every role but is outside what the
// lab's rules can hold anyway (it may go round every trigger), so only the
// reviewers who are not are judged.
// The methods where libpq hands the server a password (ldap, radius, pam
// and bsd check it elsewhere); reject lets nobody in.
constexpr std::string_view kOpenLines =
    "WITH reviewers AS ("
    "  SELECT r.oid, r.rolname FROM pg_roles r"
    "  WHERE r.rolcanlogin AND NOT r.rolsuper AND pg_has_role(r.oid, 'titration_reviewer', "
    "'MEMBER')),"
    " rules AS ("
    "  SELECT line_number, type, database, user_name, address, netmask, auth_method"
    "  FROM pg_hba_file_rules WHERE error IS NULL),"
    " applying AS ("
    "  SELECT * FROM rules"
    "  WHERE EXISTS (SELECT FROM unnest(database) d WHERE d IN ('all', current_database(),"
    "          'sameuser', 'samerole', 'samegroup') OR d LIKE '/%' OR d LIKE '@%')"
    "    AND EXISTS (SELECT FROM unnest(user_name) u WHERE u = 'all' OR u LIKE '/%'"
    "          OR u LIKE '@%' OR u IN (SELECT rolname FROM reviewers)"
    "          OR (u LIKE '+%' AND EXISTS (SELECT FROM pg_roles g, reviewers v"
    "                WHERE g.rolname = substr(u, 2) AND pg_has_role(v.oid, g.oid, 'MEMBER'))))),"
    " asking AS ("
    "  SELECT * FROM applying WHERE auth_method IN ('scram-sha-256', 'md5', 'password', 'ldap',"
    "    'radius', 'pam', 'bsd', 'reject'))"
    " SELECT a.line_number, a.type, a.auth_method FROM applying a"
    " WHERE a.auth_method NOT IN (SELECT auth_method FROM asking)"
    "   AND NOT EXISTS (SELECT FROM asking e WHERE e.line_number < a.line_number"
    "     AND (e.type = a.type OR (e.type = 'host' AND a.type LIKE 'host%'))"
    "     AND e.database && ARRAY['all', current_database()]::text[]"
    "     AND e.user_name && ARRAY['all', '+titration_reviewer']::text[]"
    "     AND (a.type = 'local' OR e.address = 'all'"
    "          OR (e.address = a.address AND e.netmask IS NOT DISTINCT FROM a.netmask)))"
    " ORDER BY a.line_number";

std::int64_t Number(std::string_view text) {
  std::int64_t value = 0;
  std::from_chars(text.data(), text.data() + text.size(), value);
  return value;
}

}  // namespace

LoginCheck CheckLogins(history::pg::Connection& connection) {
  LoginCheck check;
  const Result lines = connection.Execute(kOpenLines);
  if (!lines.ok()) {
    check.error = lines.error();
    return check;
  }
  for (int row = 0; row < lines.rows(); ++row) {
    check.open.push_back(OpenLogin{Number(lines.Text(row, 0)), std::string(lines.Text(row, 1)),
                                   std::string(lines.Text(row, 2))});
  }
  return check;
}

}  // namespace lab
