#pragma once

#include <string>
#include <vector>

namespace cli_test {

struct ProgramResult {
  int exit_status = -1;  // -1 when the program did not exit normally
  std::string out;
  std::string err;
};

// Runs the built titration-calc with the arguments after its name and
// `input` as standard input. `locale` becomes LC_ALL; every other locale
// variable is removed, so the host's settings never leak in.
ProgramResult RunTitrationCalc(const std::vector<std::string>& args, const std::string& input = "",
                               const std::string& locale = "C");

// A file holding `content` that lives until the test program ends.
std::string WriteTemporaryFile(const std::string& content);

}  // namespace cli_test
