/*
 * Switches a running test cluster from trusting reviewers on its socket to asking them for a
 * password. Over one superuser connection it sets each role's password, then replaces pg_hba.conf
 * and asks for a reload. It then connects as the given roles without a password until one is
 * refused for lack of it, which shows that the new rules are in force.
 */
#include "tests/lab/reviewer_passwords.h"

#include <chrono>
#include <fstream>
#include <thread>

#include "history/pg_handle.h"

namespace lab_test {

bool RequireReviewersPasswords(const TestCluster& cluster, const std::string& database,
                               const std::vector<std::pair<std::string, std::string>>& passwords,
                               std::string* why) {
  history::pg::Connection superuser =
      history::pg::Connection::Open(cluster.SocketConninfo(TestCluster::kSuperuser, database));
  if (!superuser.ok()) {
    *why = superuser.error()->message;
    return false;
  }
  for (const auto& [role, password] : passwords) {
    // ALTER ROLE takes no parameters: the server quotes the values.
    const history::pg::Result statement = superuser.Execute(
        "SELECT format('ALTER ROLE %I PASSWORD %L', $1::text, $2::text)", {role, password});
    if (!statement.ok()) {
      *why = statement.error()->message;
      return false;
    }
    const history::pg::Result altered = superuser.Execute(statement.Text(0, 0));
    if (!altered.ok()) {
      *why = altered.error()->message;
      return false;
    }
  }
  // PostgreSQL uses the first line that matches, so the reviewers' line has to stand before the
  // general trust line.
  std::ofstream hba(cluster.folder() / "data" / "pg_hba.conf", std::ios::trunc);
  hba << "local all " << TestCluster::kSuperuser << " trust\n"
      << "local all +titration_reviewer scram-sha-256\n"
      << "local all all trust\n"
      << "hostssl all all 127.0.0.1/32 cert\n";
  hba.close();
  if (!hba || !superuser.Execute("SELECT pg_reload_conf()").ok()) {
    *why = "the server's pg_hba.conf could not be replaced";
    return false;
  }
  // The server reads it again in its own time: until a reviewer is asked.
  for (int attempt = 0; attempt < 100; ++attempt) {
    for (const auto& [role, password] : passwords) {
      history::pg::Connection asked =
          history::pg::Connection::Open(cluster.SocketConninfo(role, database));
      // Being asked for a password is the success here. With 100 rounds and 50 ms pauses, the
      // waiting adds up to about 5 seconds; an empty list of passwords can only end in false.
      if (!asked.ok() && asked.needs_password()) return true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  *why = "the server never asked a reviewer for a password";
  return false;
}

}  // namespace lab_test
