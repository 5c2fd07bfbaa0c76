#include <cstddef>
#include <iostream>
#include <span>

#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#include <stdio.h>
#endif

#include "cli/command_line.h"

int main(int argc, char** argv) {
#if defined(_WIN32)
  // Binary standard streams, as everywhere else: a batch read from standard
  // input is not cut at a Ctrl-Z byte and keeps its line ends for the batch
  // reader (which takes CRLF and LF alike), and results end in "\n" on every
  // platform, so the same input gives the same bytes out.
  _setmode(_fileno(stdin), _O_BINARY);
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
#endif
  // A batch streams through cin and cout: unsynchronised with C stdio and
  // with cin untied, both move whole buffers instead of flushing per line.
  // cerr stays tied to cout, so complaints appear in order with results.
  std::ios::sync_with_stdio(false);
  std::cin.tie(nullptr);
  const std::span<const char* const> args(argv + 1, static_cast<std::size_t>(argc - 1));
  return cli::RunCommandLine(args, std::cin, std::cout, std::cerr);
}
