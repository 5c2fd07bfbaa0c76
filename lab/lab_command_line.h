#pragma once

#include <ostream>
#include <span>

namespace lab {

// Runs titration-lab with `args` (without the program's name); returns its
// exit status (lab/exit_status.h).
int RunLabCommandLine(std::span<const char* const> args, std::ostream& out, std::ostream& err);

}  // namespace lab
