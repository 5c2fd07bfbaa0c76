/*
 * Opens TCP connections to the shared test server and checks which it accepts. Suite setup
 * prepares the database once and makes certificates for alice and rita; both tests then build on
 * the cluster's TLS connection string. The first uses it as it stands and does real work over it,
 * the second changes one thing per case and expects a refusal.
 */
#include <gtest/gtest.h>

#include <string>

#include "tests/lab/lab_fixture.h"

// A bench's connection over TCP: TLS with sslmode=verify-full against the
// test's own CA, a client certificate naming the role, nothing without TLS.
namespace lab_test {
namespace {

using history::pg::Connection;
using history::pg::Result;

constexpr const char* kDatabase = "lab_tls";

class LabTls : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    SetUpLab(kDatabase);
    std::string why;
    for (const char* role : {"alice", "rita"}) {
      ASSERT_TRUE(SharedCluster().MakeClientCertificate(role, &why)) << why;
    }
  }
};

TEST_F(LabTls, ABenchConnectsByNameWithItsCertificateAndRecords) {
  // verify-full compares the host with the server's certificate, so both the name and the address
  // must be in it.
  for (const char* host : {"localhost", "127.0.0.1"}) {
    Connection alice = Connection::Open(SharedCluster().TlsConninfo("alice", kDatabase, host));
    ASSERT_TRUE(alice.ok()) << host << ": " << alice.error()->message;
    // The server is asked about this very session: who it took the client for, and whether the
    // link is encrypted.
    const Result session =
        alice.Execute("SELECT session_user, ssl FROM pg_stat_ssl WHERE pid = pg_backend_pid()");
    ASSERT_EQ(session.rows(), 1);
    EXPECT_EQ(session.Text(0, 0), "alice");
    EXPECT_EQ(session.Text(0, 1), "t");
  }
  Connection alice = Connection::Open(SharedCluster().TlsConninfo("alice", kDatabase, "localhost"));
  EXPECT_FALSE(Press(alice, 1).empty());
  const ProgramRun verify =
      Lab({"verify", SharedCluster().TlsConninfo("rita", kDatabase, "localhost")});
  EXPECT_EQ(verify.status, 0) << verify.out << verify.err;
}

TEST_F(LabTls, AnythingElseIsRefused) {
  const TestCluster& cluster = SharedCluster();
  struct Case {
    const char* what;
    std::string conninfo;
    std::string message_part;
  };
  const std::string port = " port=" + std::to_string(cluster.port());
  const Case cases[] = {
      {"a name the server's certificate does not carry",
       cluster.TlsConninfo("alice", kDatabase, "lab.invalid"), "does not match"},
      {"another role than the certificate's",
       [&] {
         std::string conninfo = cluster.TlsConninfo("alice", kDatabase, "localhost");
         // 10 is the length of "user=alice". Only the role changes; the certificate sent is still
         // alice's, so the two disagree.
         conninfo.replace(conninfo.find("user=alice"), 10, "user=bob");
         return conninfo;
       }(),
       "certificate authentication failed"},
      {"no TLS", "hostaddr=127.0.0.1" + port + " user=alice dbname=lab_tls sslmode=disable",
       "no pg_hba.conf entry"},
      {"no client certificate",
       "hostaddr=127.0.0.1 host=localhost" + port +
           " user=alice dbname=lab_tls sslmode=verify-full sslrootcert=" +
           (cluster.folder() / "ca.crt").string() + " sslcert=/nonexistent sslkey=/nonexistent",
       "certificate"},
  };
  for (const Case& c : cases) {
    const Connection connection = Connection::Open(c.conninfo);
    ASSERT_FALSE(connection.ok()) << c.what;
    // The refusals share one SQLSTATE, so the message fragment is what shows that each failed for
    // its own reason.
    EXPECT_EQ(connection.error()->sqlstate, history::pg::kUnableToConnect);
    EXPECT_NE(connection.error()->message.find(c.message_part), std::string::npos)
        << c.what << ": " << connection.error()->message;
  }
}

}  // namespace
}  // namespace lab_test
