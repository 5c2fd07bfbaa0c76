/*
 * Runs a child process and returns its exit status and output through files in a fresh scratch
 * folder. The input is written to a file before the spawn, the child's three standard streams are
 * opened on files there, and the two output files are read back once the child has ended. The
 * folder is removed before the result is returned, so the caller keeps only the strings.
 */
#include "tests/lab/program_run.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

extern char** environ;

namespace lab_test {
namespace {

std::string Slurp(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace

ProgramRun RunProgram(const std::vector<std::string>& argv, std::string_view input,
                      const std::filesystem::path& folder) {
  // Standard streams through files: no pipe can fill up while we wait.
  char scratch_template[] = "/tmp/titration-run-XXXXXX";
  const char* scratch_name = ::mkdtemp(scratch_template);
  ProgramRun run;
  if (!scratch_name) {
    run.err = "no temporary folder";
    return run;
  }
  const std::filesystem::path scratch(scratch_name);
  { std::ofstream(scratch / "in", std::ios::binary) << input; }

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, (scratch / "in").c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, (scratch / "out").c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, 2, (scratch / "err").c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (!folder.empty()) posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
  std::vector<char*> args;
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  // The argument array must end with a null pointer, and argv must hold at least one element,
  // since args[0] names the program.
  args.push_back(nullptr);
  pid_t pid = -1;
  const int spawned = ::posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned == 0) {
    int status = 0;
    // A signal can interrupt the wait; without the retry, the output would be read and the folder
    // removed while the child still runs.
    while (::waitpid(pid, &status, 0) == -1 && errno == EINTR) {
    }
    if (WIFEXITED(status)) run.status = WEXITSTATUS(status);
    run.out = Slurp(scratch / "out");
    run.err = Slurp(scratch / "err");
  } else {
    run.err = "could not start " + argv[0];
  }
  std::error_code ignored;
  std::filesystem::remove_all(scratch, ignored);
  return run;
}

}  // namespace lab_test
