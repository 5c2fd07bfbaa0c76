/*
 * Starts Xvfb as a child process and learns its display number through a pipe: the constructor
 * blocks until the number or the end of the pipe arrives, and the destructor stops and reaps the
 * server. Clients can therefore connect as soon as the object exists.
 */
#include "xvfb_server.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>
#include <vector>

extern char** environ;

namespace startup {

namespace {

// Reads the display number Xvfb writes once it accepts connections.
std::string ReadDisplayNumber(int fd) {
  std::string number;
  char c = 0;
  while (true) {
    const ssize_t got = read(fd, &c, 1);
    // A signal interrupted the read before it got a byte, so nothing is lost by trying again.
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0 || c == '\n') break;
    number.push_back(c);
  }
  return number;
}

}  // namespace

XvfbServer::XvfbServer() {
  int fds[2];
  if (pipe(fds) != 0) throw std::runtime_error("pipe failed");
  // The child inherits the write end under this same number, since pipe() does not mark it
  // close-on-exec.
  std::string fd_text = std::to_string(fds[1]);
  std::vector<std::string> args{"Xvfb",       "-displayfd", fd_text,   "-noreset",
                                "-nolisten",  "tcp",        "-screen", "0",
                                "640x480x24", "-dpi",       "96"};
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addclose(&actions, fds[0]);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  const int failed = posix_spawnp(&pid_, "Xvfb", &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // The parent must give up its own write end: otherwise the read below would never see the end of
  // the pipe if Xvfb died without writing.
  close(fds[1]);
  if (failed != 0) {
    close(fds[0]);
    throw std::runtime_error("cannot start Xvfb");
  }
  const std::string number = ReadDisplayNumber(fds[0]);
  close(fds[0]);
  if (number.empty()) {
    // A throwing constructor runs no destructor, so the child is stopped and reaped here.
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
    throw std::runtime_error("Xvfb did not report a display");
  }
  display_ = ":" + number;
}

XvfbServer::~XvfbServer() {
  kill(pid_, SIGTERM);
  waitpid(pid_, nullptr, 0);
}

}  // namespace startup
