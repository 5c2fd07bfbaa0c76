#!/usr/bin/env bash
# Sets everything up and starts the window program. Without a display it
# says so and shows the command-line calculator instead.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh
if [[ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]]; then
  exec build/app/titration
fi
echo "No display here, so the window cannot open. The command-line calculator gives"
echo "the same results; for example:"
echo "  build/app/titration-calc Eu 0.5 10 10"
build/app/titration-calc Eu 0.5 10 10
