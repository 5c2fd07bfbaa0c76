#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

// Runs a real program, without a shell, and hands back what it said.
namespace lab_test {

struct ProgramRun {
  int status = -1;  // the exit status; -1 when it did not exit normally
  std::string out;
  std::string err;
};

// Runs argv[0] (searched on PATH when it has no slash) with `input` as its
// standard input, in `folder` when one is given, and waits for it.
ProgramRun RunProgram(const std::vector<std::string>& argv, std::string_view input = {},
                      const std::filesystem::path& folder = {});

}  // namespace lab_test
