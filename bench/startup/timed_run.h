#pragma once

#include <string>
#include <vector>

namespace startup {

struct RunResult {
  double milliseconds;  // from the spawn to the reaped exit
  long peak_rss_kib;    // the child's ru_maxrss
  int exit_status;      // as wait4 reports it
};

// Runs `program` with the given environment, its output discarded, and
// measures it.
RunResult TimedRun(const std::string& program, const std::vector<std::string>& environment);

}  // namespace startup
