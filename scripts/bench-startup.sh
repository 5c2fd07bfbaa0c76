#!/usr/bin/env bash
# Builds the start-up benchmark with the window program's benchmark build
# (into build/, or $BUILD_DIR), then times that program from exec to the
# exit that follows its first paint, interleaved with a plain Qt window of
# the same controls and a bare Xlib window, all under one Xvfb.
# Usage: scripts/bench-startup.sh [RUNS]   (60 by default, at least 30)
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-60}
dir=${BUILD_DIR:-build}
command -v Xvfb >/dev/null || { echo "Xvfb is not installed (scripts/install-deps.sh)" >&2; exit 1; }
cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$dir" -j"$(nproc)" \
  --target titration-first-paint startup_bench startup_minimal_qt_window startup_xlib_window
startup=$dir/bench/startup
"$startup"/startup_bench "$runs" "$startup"/first-paint/titration \
  "$startup"/startup_minimal_qt_window "$startup"/startup_xlib_window
