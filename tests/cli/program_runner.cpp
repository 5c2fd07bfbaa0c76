/*
 * Runs the program under test as a child process and returns its exit status with everything it
 * wrote. Standard input, output and error are files in one scratch directory shared by all runs of
 * the test process, so the child can write any amount without the parent having to drain a pipe.
 * The input file is complete before the child starts, and the output files are read after waitpid
 * has reported its end.
 */
#include "program_runner.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string_view>

extern char** environ;

namespace cli_test {
namespace {

// One directory per test program, removed when it ends.
class ScratchDirectory {
 public:
  ScratchDirectory() {
    // mkdtemp overwrites the six X characters in place, so it needs a writable string, and path_
    // is set only after the call.
    std::string pattern =
        (std::filesystem::temp_directory_path() / "titration-cli-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
  }
  ~ScratchDirectory() {
    // The error_code overload reports a failed removal instead of throwing, and an exception
    // leaving a destructor would end the process.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  // Hands out a new name, starting at 1, without creating the file.
  std::filesystem::path NewFile() { return path_ / std::to_string(++count_); }

 private:
  std::filesystem::path path_;
  int count_ = 0;
};

// The directory is made on first use and removed when static objects are destroyed at normal exit.
ScratchDirectory& Scratch() {
  static ScratchDirectory scratch;
  return scratch;
}

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// LANG and LANGUAGE are matched with their equals sign, so a variable such as LANGUAGE_X stays.
// The LC_ prefix also catches an inherited LC_ALL, which leaves exactly one in the child.
bool IsLocaleVariable(std::string_view entry) {
  return entry.starts_with("LC_") || entry.starts_with("LANG=") || entry.starts_with("LANGUAGE=");
}

std::vector<std::string> ChildEnvironment(const std::string& locale) {
  std::vector<std::string> entries;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    if (!IsLocaleVariable(*entry)) entries.emplace_back(*entry);
  }
  entries.push_back("LC_ALL=" + locale);
  return entries;
}

// The pointers lead into the strings themselves, so the vector must stay alive and unchanged until
// the spawn. The closing null marks the end of the list for posix_spawn.
std::vector<char*> NullTerminated(std::vector<std::string>& strings) {
  std::vector<char*> pointers;
  for (std::string& s : strings) pointers.push_back(s.data());
  pointers.push_back(nullptr);
  return pointers;
}

}  // namespace

std::string WriteTemporaryFile(const std::string& content) {
  const std::filesystem::path path = Scratch().NewFile();
  std::ofstream(path, std::ios::binary) << content;
  return path.string();
}

ProgramResult RunTitrationCalc(const std::vector<std::string>& args, const std::string& input,
                               const std::string& locale) {
  const std::string in_path = WriteTemporaryFile(input);
  const std::string out_path = Scratch().NewFile().string();
  const std::string err_path = Scratch().NewFile().string();

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, in_path.c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0600);
  posix_spawn_file_actions_addopen(&actions, 2, err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0600);

  std::vector<std::string> argv_strings{TITRATION_CALC_PATH};
  argv_strings.insert(argv_strings.end(), args.begin(), args.end());
  std::vector<std::string> env_strings = ChildEnvironment(locale);
  std::vector<char*> argv = NullTerminated(argv_strings);
  std::vector<char*> envp = NullTerminated(env_strings);

  pid_t pid = 0;
  // posix_spawn returns its error number directly. The actions are destroyed before that result is
  // tested, so the throw does not leak them.
  const int spawned =
      posix_spawn(&pid, TITRATION_CALC_PATH, &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) throw std::runtime_error("cannot start " TITRATION_CALC_PATH);

  int status = 0;
  if (waitpid(pid, &status, 0) != pid) throw std::runtime_error("waitpid failed");
  ProgramResult result;
  // A child ended by a signal has no exit status. It gets -1, which no normal exit can produce.
  result.exit_status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  result.out = ReadFile(out_path);
  result.err = ReadFile(err_path);
  return result;
}

}  // namespace cli_test
