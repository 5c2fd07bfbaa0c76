/*
 * Passes the arguments after the program name on and returns the resulting exit code.
 */
#include <cstddef>
#include <iostream>
#include <span>

#include "lab/lab_command_line.h"

int main(int argc, char** argv) {
  const std::span<const char* const> args(argv + 1, static_cast<std::size_t>(argc - 1));
  return lab::RunLabCommandLine(args, std::cout, std::cerr);
}
