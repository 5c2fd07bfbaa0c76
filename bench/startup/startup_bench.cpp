// Start-up of the window program beside a plain Qt window with the same
// controls and a bare Xlib window, all under one Xvfb: the time from the
// spawn to the exit that follows the first paint, and the peak memory.
// Usage: startup_bench RUNS TITRATION MINIMAL_QT_WINDOW XLIB_WINDOW, with
// TITRATION the program's benchmark build (it ends after its first paint)
// and RUNS at least 30: medians of fewer runs move with the machine's load.
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <string_view>
#include <vector>

#include "median.h"
#include "timed_run.h"
#include "xvfb_server.h"

extern char** environ;

namespace {

struct Program {
  const char* label;
  std::string path;
  std::vector<double> milliseconds;
  std::vector<long> peak_rss_kib;
};

// The caller's environment on the new display; settings that would move Qt
// off X are dropped.
std::vector<std::string> ChildEnvironment(const std::string& display) {
  const std::vector<std::string_view> dropped{"DISPLAY=", "WAYLAND_DISPLAY=", "QT_QPA_PLATFORM="};
  std::vector<std::string> environment;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string_view text(*entry);
    bool drop = false;
    for (std::string_view prefix : dropped) drop = drop || text.starts_with(prefix);
    if (!drop) environment.emplace_back(text);
  }
  environment.push_back("DISPLAY=" + display);
  return environment;
}

bool RunOnce(Program& program, const std::vector<std::string>& environment, bool keep) {
  const startup::RunResult result = startup::TimedRun(program.path, environment);
  if (result.exit_status != 0) {
    std::fprintf(stderr, "%s ended with wait status %d; run it by hand to see its messages\n",
                 program.path.c_str(), result.exit_status);
    return false;
  }
  if (keep) {
    program.milliseconds.push_back(result.milliseconds);
    program.peak_rss_kib.push_back(result.peak_rss_kib);
  }
  return true;
}

void PrintRatios(const char* label, const Program& ours, const Program& other) {
  std::printf("%-26s time %.2f   memory %.2f\n", label,
              startup::Median(ours.milliseconds) / startup::Median(other.milliseconds),
              startup::Median(ours.peak_rss_kib) / startup::Median(other.peak_rss_kib));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5 || std::atoi(argv[1]) < 30) {
    std::fprintf(stderr, "usage: %s RUNS(>=30) TITRATION MINIMAL_QT_WINDOW XLIB_WINDOW\n", argv[0]);
    return 2;
  }
  const int runs = std::atoi(argv[1]);
  std::vector<Program> programs{{"titration", argv[2], {}, {}},
                                {"minimal Qt window", argv[3], {}, {}},
                                {"bare Xlib window", argv[4], {}, {}}};
  try {
    const startup::XvfbServer server;
    const std::vector<std::string> environment = ChildEnvironment(server.Display());
    // Round 0 warms the caches and is not counted; each round starts with
    // another program so that none always follows the same one.
    for (int round = 0; round <= runs; ++round) {
      for (std::size_t i = 0; i < programs.size(); ++i) {
        Program& program = programs[(static_cast<std::size_t>(round) + i) % programs.size()];
        if (!RunOnce(program, environment, round > 0)) return 1;
      }
    }
    std::printf("Xvfb -noreset on %s, %d runs each, interleaved; medians:\n",
                server.Display().c_str(), runs);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "startup_bench: %s\n", error.what());
    return 1;
  }
  std::printf("%-26s %10s %14s\n", "", "time, ms", "peak RSS, MiB");
  for (const Program& program : programs) {
    std::printf("%-26s %10.1f %14.1f\n", program.label, startup::Median(program.milliseconds),
                startup::Median(program.peak_rss_kib) / 1024.0);
  }
  PrintRatios("titration / minimal Qt:", programs[0], programs[1]);
  PrintRatios("titration / Xlib:", programs[0], programs[2]);
  return 0;
}
