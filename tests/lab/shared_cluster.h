#pragma once

#include "tests/lab/test_cluster.h"

namespace lab_test {

// The test program's one cluster, started before its first test and
// stopped after its last; a cluster that cannot start fails every test.
const TestCluster& SharedCluster();

}  // namespace lab_test
