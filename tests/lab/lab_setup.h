#pragma once

#include <string>
#include <vector>

#include "tests/lab/test_cluster.h"

namespace lab_test {

// Someone of the lab as `titration-lab add-person` makes them.
struct LabPerson {
  std::string role;
  std::string full_name;
  std::string flag;  // --analyst, --reviewer or --admin
};

// Makes `database` on the cluster and sets it up as a lab does, with the
// real administration program (`program`): the schema by `init`, then these
// people. False with `why` filled at the first step that failed.
bool SetUpLabDatabase(const TestCluster& cluster, const std::string& program,
                      const std::string& database, const std::vector<LabPerson>& people,
                      std::string* why);

}  // namespace lab_test
