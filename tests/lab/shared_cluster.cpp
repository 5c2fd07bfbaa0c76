/*
 * Ties one cluster to GoogleTest's global environment: SetUp fills a function-local static and
 * TearDown empties it, which stops the server. SharedCluster aborts when called outside that span.
 */
#include "tests/lab/shared_cluster.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <utility>

namespace lab_test {
namespace {

std::optional<TestCluster>& Cluster() {
  static std::optional<TestCluster> cluster;
  return cluster;
}

class ClusterEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    std::string why;
    std::optional<TestCluster> started = TestCluster::Start(&why);
    if (started) Cluster().emplace(std::move(*started));
    ASSERT_TRUE(Cluster()) << "the test's PostgreSQL cluster did not start: " << why;
  }
  void TearDown() override { Cluster().reset(); }
};

// GoogleTest takes ownership of the environment; this initializer registers it.
[[maybe_unused]] const auto* const kEnvironment =
    ::testing::AddGlobalTestEnvironment(new ClusterEnvironment);

}  // namespace

const TestCluster& SharedCluster() {
  if (!Cluster()) std::abort();
  return *Cluster();
}

}  // namespace lab_test
