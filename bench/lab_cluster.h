#pragma once

#include <string>
#include <vector>

#include "tests/lab/test_cluster.h"

// The lab's server for the benchmarks: a durable cluster of the benchmark's
// own on this machine (commits synced to disk, as a lab's server runs), with
// the schema and kBenches analysts, made at the first call; a failure ends
// the benchmark with its reason.
namespace bench {

inline constexpr const char* kLabDatabase = "bench";
inline constexpr int kBenches = 8;

// The role of analyst `bench` (from 0), with a client certificate for TLS.
std::string BenchRole(int bench);
const lab_test::TestCluster& LabCluster();
[[noreturn]] void Fail(const std::string& why);

// The value below which `share` of the sorted values lie.
double Percentile(const std::vector<double>& sorted, double share);

}  // namespace bench
