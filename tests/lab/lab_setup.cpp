/*
 * Creates a database on the test cluster and runs the administration program against it as
 * separate processes, stopping at the first non-zero exit and handing that run's output back as
 * the explanation.
 */
#include "tests/lab/lab_setup.h"

#include "tests/lab/program_run.h"

namespace lab_test {

bool SetUpLabDatabase(const TestCluster& cluster, const std::string& program,
                      const std::string& database, const std::vector<LabPerson>& people,
                      std::string* why) {
  if (!cluster.CreateDatabase(database, why)) return false;
  const std::string superuser = cluster.SocketConninfo(TestCluster::kSuperuser, database);
  const auto failed = [why](const std::string& step, const ProgramRun& run) {
    *why = step + ": " + run.out + run.err;
    return false;
  };
  if (const ProgramRun init = RunProgram({program, "init", superuser}); init.status != 0) {
    return failed("titration-lab init", init);
  }
  // People are added in the given order; a failure part way leaves the database and those already
  // added.
  for (const LabPerson& person : people) {
    const ProgramRun added =
        RunProgram({program, "add-person", superuser, person.role, person.full_name, person.flag});
    if (added.status != 0) return failed("titration-lab add-person " + person.role, added);
  }
  return true;
}

}  // namespace lab_test
