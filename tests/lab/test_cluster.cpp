/*
 * Builds a throwaway PostgreSQL cluster by running openssl, initdb and pg_ctl through RunProgram.
 * Start makes the folder, the certificates, the data directory and the configuration in that
 * order, since each step uses files left by earlier ones, and then tries ports until the server
 * runs. The object owns the folder and the server: the destructor stops the server if running_ is
 * set and deletes the folder. Failures travel back as false or nullopt, with the text in `why`.
 */
#include "tests/lab/test_cluster.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <pwd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <vector>

#include "tests/lab/program_run.h"

namespace lab_test {
namespace {

namespace fs = std::filesystem;

const fs::path kServerPrograms = TITRATION_PG_BINDIR;
constexpr const char* kServerAccount = "postgres";

bool Root() { return ::geteuid() == 0; }

// PostgreSQL refuses to run as root: then its programs run as the server's
// own account, in a folder it may enter.
std::vector<std::string> AsServerAccount(std::vector<std::string> argv) {
  // The "--" ends runuser's own options, so that a "-D" further on reaches the PostgreSQL program.
  if (Root()) argv.insert(argv.begin(), {TITRATION_RUNUSER, "-u", kServerAccount, "--"});
  return argv;
}

// Any status but 0 counts as failure, including the -1 of a program that could not start. `why` is
// written only then, with the program's error output ahead of its standard output.
bool Run(const std::vector<std::string>& argv, std::string* why, const fs::path& folder = {}) {
  const ProgramRun run = RunProgram(argv, {}, folder);
  if (run.status == 0) return true;
  *why = argv.front() + " " + (argv.size() > 1 ? argv[1] : "") + " exited with " +
         std::to_string(run.status) + ": " + run.err + run.out;
  return false;
}

// Does nothing unless running as root, because otherwise the server runs as the user who already
// owns the files.
bool GiveToServerAccount(const fs::path& path, std::string* why) {
  if (!Root()) return true;
  const passwd* account = ::getpwnam(kServerAccount);
  if (!account) {
    *why = "running as root, but there is no system user \"postgres\" to run the server";
    return false;
  }
  if (::chown(path.c_str(), account->pw_uid, account->pw_gid) != 0) {
    *why = "cannot hand " + path.string() + " to the user postgres";
    return false;
  }
  return true;
}

// A port on 127.0.0.1 that nothing listens on at this moment.
int FreePort() {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof address;
  int port = 0;
  // The port in `address` is still 0, which makes the kernel choose a free one; getsockname then
  // tells which. The result stays 0 when either call fails. The socket is closed before returning
  // so that the server can bind the port itself.
  if (::bind(fd, reinterpret_cast<sockaddr*>(&address), size) == 0 &&
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) == 0) {
    port = ntohs(address.sin_port);
  }
  ::close(fd);
  return port;
}

// libpq and the server both refuse a private key that others may read.
bool KeyForOwnerOnly(const fs::path& key, std::string* why) {
  std::error_code error;
  fs::permissions(key, fs::perms::owner_read | fs::perms::owner_write, error);
  if (error) *why = "cannot restrict " + key.string() + ": " + error.message();
  return !error;
}

// A key and a certificate NAME.key / NAME.crt signed by the folder's CA.
bool SignedCertificate(const fs::path& folder, const std::string& name, const std::string& subject,
                       const std::string& extensions, std::string* why) {
  { std::ofstream(folder / (name + ".ext")) << extensions << "\n"; }
  // The first command makes the key and a signing request, the second has the CA sign it. The bare
  // file names work because Run starts openssl in `folder`, where ca.crt and ca.key must already
  // lie. With -nodes the key has no passphrase, so nothing prompts for one.
  return Run({TITRATION_OPENSSL, "req", "-new", "-newkey", "ec", "-pkeyopt",
              "ec_paramgen_curve:prime256v1", "-nodes", "-keyout", name + ".key", "-out",
              name + ".csr", "-subj", subject},
             why, folder) &&
         Run({TITRATION_OPENSSL, "x509", "-req", "-in", name + ".csr", "-CA", "ca.crt", "-CAkey",
              "ca.key", "-CAcreateserial", "-days", "2", "-out", name + ".crt", "-extfile",
              name + ".ext"},
             why, folder) &&
         KeyForOwnerOnly(folder / (name + ".key"), why);
}

bool MakeCertificates(const fs::path& folder, std::string* why) {
  return Run({TITRATION_OPENSSL,
              "req",
              "-x509",
              "-new",
              "-newkey",
              "ec",
              "-pkeyopt",
              "ec_paramgen_curve:prime256v1",
              "-nodes",
              "-keyout",
              "ca.key",
              "-out",
              "ca.crt",
              "-days",
              "2",
              "-subj",
              "/CN=Titration test CA",
              "-addext",
              "basicConstraints=critical,CA:TRUE",
              "-addext",
              "keyUsage=critical,keyCertSign,cRLSign"},
             why, folder) &&
         SignedCertificate(folder, "server", "/CN=localhost",
                           "subjectAltName=DNS:localhost,IP:127.0.0.1\n"
                           "extendedKeyUsage=serverAuth",
                           why);
}

bool Configure(const fs::path& folder, bool durable, std::string* why) {
  const fs::path data = folder / "data";
  // Appending keeps initdb's settings, and where a setting appears twice the last one counts.
  // pg_hba.conf is truncated instead, because there the first matching line wins and initdb's own
  // lines would come before these.
  std::ofstream conf(data / "postgresql.conf", std::ios::app);
  conf << "listen_addresses = '127.0.0.1'\n"
       << "unix_socket_directories = '" << folder.string() << "'\n"
       << "ssl = on\n"
       << "ssl_cert_file = '" << (folder / "server.crt").string() << "'\n"
       << "ssl_key_file = '" << (folder / "server.key").string() << "'\n"
       << "ssl_ca_file = '" << (folder / "ca.crt").string() << "'\n";
  if (!durable) conf << "fsync = off\n";
  std::ofstream hba(data / "pg_hba.conf", std::ios::trunc);
  hba << "local all all trust\n"
      << "hostssl all all 127.0.0.1/32 cert\n";
  // Closing flushes the buffers, so the check below also catches a write that fails late.
  conf.close();
  hba.close();
  if (!conf || !hba) {
    *why = "cannot write the cluster's configuration";
    return false;
  }
  return true;
}

}  // namespace

std::optional<TestCluster> TestCluster::Start(std::string* why, bool durable) {
  char folder_template[] = "/tmp/titration-pg-XXXXXX";
  if (!::mkdtemp(folder_template)) {
    *why = "no temporary folder";
    return std::nullopt;
  }
  // From here on the object owns the folder, so each early return removes it through the
  // destructor.
  TestCluster cluster(folder_template, 0);
  const fs::path& folder = cluster.folder_;
  // As root, openssl leaves its files owned by root. The server's account needs the folder to
  // create `data` in it, and server.key because its mode lets only the owner read it.
  if (!MakeCertificates(folder, why) || !GiveToServerAccount(folder, why) ||
      !GiveToServerAccount(folder / "server.key", why)) {
    return std::nullopt;
  }
  if (!Run(AsServerAccount({(kServerPrograms / "initdb").string(), "-D", (folder / "data").string(),
                            "-U", std::string(kSuperuser), "-A", "trust", "-E", "UTF8",
                            "--no-locale", "--no-sync"}),
           why, folder) ||
      !Configure(folder, durable, why)) {
    return std::nullopt;
  }
  // A port found free may be taken before the server binds it: a few tries.
  for (int attempt = 0; attempt < 5 && !cluster.running_; ++attempt) {
    // Each try takes a new port, and pg_ctl waits up to 60 seconds for the server. `why` may still
    // hold the text of a failed try when a later one succeeds.
    cluster.port_ = FreePort();
    cluster.running_ = Run(
        AsServerAccount({(kServerPrograms / "pg_ctl").string(), "-D", (folder / "data").string(),
                         "-l", (folder / "server.log").string(), "-o",
                         "-p " + std::to_string(cluster.port_), "-w", "-t", "60", "start"}),
        why, folder);
  }
  if (!cluster.running_) return std::nullopt;
  return cluster;
}

TestCluster::TestCluster(TestCluster&& other) noexcept
    : folder_(std::move(other.folder_)), port_(other.port_), running_(other.running_) {
  // An empty folder_ tells the destructor that there is nothing to clean up. Without this,
  // destroying the moved-from object would stop the server and delete the folder under the new
  // owner.
  other.folder_.clear();
  other.running_ = false;
}

TestCluster::~TestCluster() {
  if (folder_.empty()) return;
  std::string ignored;
  if (running_) {
    Run(AsServerAccount({(kServerPrograms / "pg_ctl").string(), "-D", (folder_ / "data").string(),
                         "-m", "immediate", "-w", "stop"}),
        &ignored, folder_);
  }
  std::error_code error;
  fs::remove_all(folder_, error);
}

bool TestCluster::Stop(std::string_view mode, std::string* why) {
  // A stop that fails leaves running_ true, so the destructor tries once more.
  running_ =
      !Run(AsServerAccount({(kServerPrograms / "pg_ctl").string(), "-D",
                            (folder_ / "data").string(), "-m", std::string(mode), "-w", "stop"}),
           why, folder_);
  return !running_;
}

bool TestCluster::StartAgain(std::string* why) {
  running_ =
      Run(AsServerAccount({(kServerPrograms / "pg_ctl").string(), "-D", (folder_ / "data").string(),
                           "-l", (folder_ / "server.log").string(), "-o",
                           "-p " + std::to_string(port_), "-w", "-t", "60", "start"}),
          why, folder_);
  return running_;
}

std::string TestCluster::SocketConninfo(std::string_view user, std::string_view database) const {
  // libpq takes a host that begins with a slash as a socket directory, and the port is part of the
  // socket's file name. The values go in unquoted, so they must hold no spaces.
  return "host=" + folder_.string() + " port=" + std::to_string(port_) +
         " user=" + std::string(user) + " dbname=" + std::string(database);
}

bool TestCluster::MakeClientCertificate(const std::string& user, std::string* why) const {
  // The common name is the user's name because the server's cert method compares the two.
  return SignedCertificate(folder_, user, "/CN=" + user, "extendedKeyUsage=clientAuth", why);
}

std::string TestCluster::TlsConninfo(std::string_view user, std::string_view database,
                                     std::string_view host) const {
  const std::string name(user);
  // hostaddr fixes where to connect, while host is only the name checked against the server's
  // certificate: "localhost" passes, a name the certificate lacks is refused.
  // MakeClientCertificate must have run for this user first.
  return "hostaddr=127.0.0.1 host=" + std::string(host) + " port=" + std::to_string(port_) +
         " user=" + name + " dbname=" + std::string(database) +
         " sslmode=verify-full sslrootcert=" + (folder_ / "ca.crt").string() +
         " sslcert=" + (folder_ / (name + ".crt")).string() +
         " sslkey=" + (folder_ / (name + ".key")).string();
}

bool TestCluster::CreateDatabase(const std::string& name, std::string* why) const {
  // Runs under the caller's own account even as root: createdb is a mere client, and the socket
  // trusts local users.
  return Run({(kServerPrograms / "createdb").string(), "-h", folder_.string(), "-p",
              std::to_string(port_), "-U", std::string(kSuperuser), name},
             why, folder_);
}

}  // namespace lab_test
