#include <cstddef>
#include <iostream>
#include <span>

#include "cli/command_line.h"

int main(int argc, char** argv) {
  // A batch streams through cin and cout: unsynchronised with C stdio and
  // with cin untied, both move whole buffers instead of flushing per line.
  // cerr stays tied to cout, so complaints appear in order with results.
  std::ios::sync_with_stdio(false);
  std::cin.tie(nullptr);
  const std::span<const char* const> args(argv + 1, static_cast<std::size_t>(argc - 1));
  return cli::RunCommandLine(args, std::cin, std::cout, std::cerr);
}
