#!/usr/bin/env bash
# Runs a test program on the xcb platform under an Xvfb of its own, at 96
# DPI, with any further Xvfb options given before the "--".
# Usage: xvfb_run_test.sh [XVFB OPTIONS...] -- PROGRAM [ARGUMENTS...]
set -u
skip() { echo "SKIP: $*"; exit 77; }
fail() { echo "FAIL: $*"; exit 1; }

xvfb_options=()
while (($#)) && [[ $1 != -- ]]; do
  xvfb_options+=("$1")
  shift
done
(($# >= 2)) || fail "usage: xvfb_run_test.sh [XVFB OPTIONS...] -- PROGRAM [ARGUMENTS...]"
shift
command -v Xvfb >/dev/null || skip "Xvfb is not installed"

display_file=$(mktemp)
Xvfb -displayfd 3 -screen 0 640x480x24 -dpi 96 -nolisten tcp "${xvfb_options[@]}" \
  3>"$display_file" >/dev/null 2>&1 &
xvfb_pid=$!
cleanup() {
  kill "$xvfb_pid" 2>/dev/null
  wait 2>/dev/null
  rm -f "$display_file"
}
trap cleanup EXIT
for _ in $(seq 100); do [[ -s $display_file ]] && break; sleep 0.1; done
[[ -s $display_file ]] || fail "Xvfb did not start (options: ${xvfb_options[*]})"
export DISPLAY=":$(head -1 "$display_file")"
unset WAYLAND_DISPLAY
QT_QPA_PLATFORM=xcb "$@"
