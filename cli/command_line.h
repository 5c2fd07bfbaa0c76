#pragma once

#include <iosfwd>
#include <span>

namespace cli {

// Runs titration-calc on the arguments after the program name and returns
// its exit status. `in` is what a batch without FILE reads.
int RunCommandLine(std::span<const char* const> args, std::istream& in, std::ostream& out,
                   std::ostream& err);

}  // namespace cli
