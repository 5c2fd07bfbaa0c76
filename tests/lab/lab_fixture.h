#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "history/pg_handle.h"
#include "tests/lab/lab_setup.h"
#include "tests/lab/program_run.h"
#include "tests/lab/shared_cluster.h"

// A lab database on the test's cluster, set up by the real titration-lab:
// the schema, two analysts (alice, bob) and a reviewer (rita).
namespace lab_test {

inline ProgramRun Lab(std::vector<std::string> args) {
  args.insert(args.begin(), TITRATION_LAB_PROGRAM);
  return RunProgram(args);
}

inline std::string Conninfo(std::string_view role, std::string_view database) {
  return SharedCluster().SocketConninfo(role, database);
}

inline history::pg::Connection As(std::string_view role, std::string_view database) {
  history::pg::Connection connection = history::pg::Connection::Open(Conninfo(role, database));
  EXPECT_TRUE(connection.ok()) << role << ": " << connection.error()->message;
  return connection;
}

inline history::pg::Connection Superuser(std::string_view database) {
  return As(TestCluster::kSuperuser, database);
}

// A new database with the schema and the three people; failures are test
// failures.
inline void SetUpLab(const std::string& database) {
  std::string why;
  ASSERT_TRUE(SetUpLabDatabase(SharedCluster(), TITRATION_LAB_PROGRAM, database,
                               {{"alice", "Alice Analyst", "--analyst"},
                                {"bob", "Bob Analyst", "--analyst"},
                                {"rita", "Rita Reviewer", "--reviewer"}},
                               &why))
      << why;
}

// A uuid as a bench makes one, distinct for each n.
inline std::string Uuid(int n) {
  char text[40];
  std::snprintf(text, sizeof text, "00000000-0000-4000-8000-%012d", n);
  return text;
}

// Records a press as `connection`'s role; the new id, or "" when refused.
inline std::string Press(history::pg::Connection& connection, int n,
                         std::string_view element = "Eu") {
  const history::pg::Result result = connection.Execute(
      "INSERT INTO titration.results (uuid, pressed_at, element, sample_mass, volume_edta,"
      " volume_x, content_hundredths) VALUES ($1, $2, $3, '0.5', '10', '10', $4) RETURNING id",
      {Uuid(n), "2027-01-02T10:00:00+02:00", element, std::to_string(1500 + n)});
  EXPECT_TRUE(result.ok()) << result.error()->message;
  return result.ok() ? std::string(result.Text(0, 0)) : std::string();
}

}  // namespace lab_test
