#pragma once

#include <string>
#include <utility>
#include <vector>

#include "tests/lab/test_cluster.h"

// A lab's pg_hba.conf asks reviewers for their password, so that a
// signature's connection proves who signs. On the test's cluster: these
// roles get these passwords, reviewers must give theirs on the socket too
// (the superuser and the others stay trusted there; TLS keeps its client
// certificates), and the server has read its configuration again. False
// with `why` filled when not.
namespace lab_test {

bool RequireReviewersPasswords(const TestCluster& cluster, const std::string& database,
                               const std::vector<std::pair<std::string, std::string>>& passwords,
                               std::string* why);

}  // namespace lab_test
