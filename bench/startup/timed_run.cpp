/*
 * Times one child process from just before posix_spawn until wait4 has reaped it, which also
 * yields that child's own peak memory. Failing to start or to wait throws, while a child that
 * fails still gives a result, with its raw wait status for the caller to judge.
 */
#include "timed_run.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <stdexcept>

namespace startup {

RunResult TimedRun(const std::string& program, const std::vector<std::string>& environment) {
  std::string name = program;
  char* argv[] = {name.data(), nullptr};
  std::vector<std::string> env_copy = environment;
  // The pointers lead into env_copy, which must stay unchanged until the spawn; the null pointer
  // ends the list.
  std::vector<char*> envp;
  for (std::string& entry : env_copy) envp.push_back(entry.data());
  envp.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);

  const auto start = std::chrono::steady_clock::now();
  pid_t pid = -1;
  const int failed = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (failed != 0) throw std::runtime_error("cannot start " + program);

  int status = 0;
  rusage usage{};
  // A signal may interrupt the wait, so EINTR repeats it.
  while (wait4(pid, &status, 0, &usage) < 0) {
    if (errno != EINTR) throw std::runtime_error("wait4 failed for " + program);
  }
  const auto end = std::chrono::steady_clock::now();
  return {std::chrono::duration<double, std::milli>(end - start).count(), usage.ru_maxrss, status};
}

}  // namespace startup
