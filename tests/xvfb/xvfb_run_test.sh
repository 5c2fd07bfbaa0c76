#!/usr/bin/env bash
# Runs a test program on the xcb platform under an Xvfb of its own, at 96
# DPI, with any further Xvfb options given before the "--".
# Usage: xvfb_run_test.sh [XVFB OPTIONS...] -- PROGRAM [ARGUMENTS...]
set -u
skip() { echo "SKIP: $*"; exit 77; }
fail() { echo "FAIL: $*"; exit 1; }
# shellcheck source=/dev/null
source "$(dirname "${BASH_SOURCE[0]}")/xvfb.sh"

xvfb_options=()
while (($#)) && [[ $1 != -- ]]; do
  xvfb_options+=("$1")
  shift
done
(($# >= 2)) || fail "usage: xvfb_run_test.sh [XVFB OPTIONS...] -- PROGRAM [ARGUMENTS...]"
shift
command -v Xvfb >/dev/null || skip "Xvfb is not installed"

trap stop_xvfb EXIT
start_xvfb -dpi 96 "${xvfb_options[@]}" || fail "Xvfb did not start (options: ${xvfb_options[*]})"
unset WAYLAND_DISPLAY
QT_QPA_PLATFORM=xcb "$@"
