#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

// A PostgreSQL cluster of the test's own: initdb and pg_ctl in a temporary
// folder, listening on a Unix socket in that folder and on 127.0.0.1 only,
// with TLS from a CA the test makes (openssl). Run as root, the server runs
// as the system user "postgres", since PostgreSQL refuses to run as root.
// Local connections are trusted; TCP takes TLS with a client certificate
// only, checked against the same CA.
namespace lab_test {

class TestCluster {
 public:
  // Starts a cluster; nullopt with `why` filled when it could not. A
  // durable one syncs its commits to disk as a lab's server would; the
  // tests' cluster need not survive a power cut.
  static std::optional<TestCluster> Start(std::string* why, bool durable = false);
  TestCluster(TestCluster&& other) noexcept;
  TestCluster& operator=(TestCluster&&) = delete;
  ~TestCluster();  // stops the server (immediate) and removes the folder

  int port() const { return port_; }
  const std::filesystem::path& folder() const { return folder_; }
  // libpq connection string over the Unix socket, as `user` on `database`.
  std::string SocketConninfo(std::string_view user, std::string_view database) const;
  // A client certificate for `user` from the test's CA: its files are
  // folder()/USER.crt and USER.key.
  bool MakeClientCertificate(const std::string& user, std::string* why) const;
  // libpq connection string over TLS to 127.0.0.1 under the name `host`
  // (sslmode=verify-full), with `user`'s client certificate.
  std::string TlsConninfo(std::string_view user, std::string_view database,
                          std::string_view host) const;
  // Creates a database (as the superuser); false with `why` filled when not.
  bool CreateDatabase(const std::string& name, std::string* why) const;
  // Stops the server as `pg_ctl stop -m MODE` does ("immediate": as if it
  // crashed), and starts it again on the same port, waiting until it takes
  // connections; false with `why` filled when not.
  bool Stop(std::string_view mode, std::string* why);
  bool StartAgain(std::string* why);

  static constexpr std::string_view kSuperuser = "postgres";

 private:
  TestCluster(std::filesystem::path folder, int port) : folder_(std::move(folder)), port_(port) {}

  std::filesystem::path folder_;
  int port_ = 0;
  bool running_ = false;
};

}  // namespace lab_test
