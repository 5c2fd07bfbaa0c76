/*
 * Sets up the benchmarks' shared server in a fixed order, from start, database and migrations to a
 * person and client certificate per bench, and picks percentiles from their sorted timings.
 */
#include "bench/lab_cluster.h"

#include <cstdio>
#include <cstdlib>
#include <optional>

#include "history/lab_schema.h"
#include "history/pg_handle.h"
#include "lab/migrations.h"
#include "lab/people.h"

namespace bench {

using lab_test::TestCluster;

std::string BenchRole(int bench) { return "bench" + std::to_string(bench); }

void Fail(const std::string& why) {
  std::fprintf(stderr, "benchmark: %s\n", why.c_str());
  std::exit(1);
}

const TestCluster& LabCluster() {
  // The static's initializer runs once per process; threads that call during it wait, then share
  // the same cluster.
  static const TestCluster cluster = [] {
    std::string why;
    std::optional<TestCluster> started = TestCluster::Start(&why, /*durable=*/true);
    // A cluster that did not start short-circuits the test, so CreateDatabase is not called on an
    // empty optional.
    if (!started || !started->CreateDatabase(kLabDatabase, &why)) Fail(why);
    history::pg::Connection dba = history::pg::Connection::Open(
        started->SocketConninfo(TestCluster::kSuperuser, kLabDatabase));
    if (!dba.ok()) Fail(dba.error()->message);
    const lab::MigrationRun run = lab::ApplyMigrations(dba, history::lab_schema::Migrations());
    if (run.error) Fail(run.error->message);
    for (int bench = 0; bench < kBenches; ++bench) {
      const lab::PersonAdded added = lab::AddPerson(
          dba, BenchRole(bench), "Bench " + std::to_string(bench), "titration_analyst");
      if (added.error) Fail(added.error->message);
      if (!started->MakeClientCertificate(BenchRole(bench), &why)) Fail(why);
    }
    return std::move(*started);
  }();
  return cluster;
}

double Percentile(const std::vector<double>& sorted, double share) {
  if (sorted.empty()) return 0;
  // The index is cut down, not interpolated: 2000 values at 0.99 give 1979.01, so element 1979. A
  // share outside 0 to 1 would index out of range.
  return sorted[static_cast<std::size_t>(share * static_cast<double>(sorted.size() - 1))];
}

}  // namespace bench
