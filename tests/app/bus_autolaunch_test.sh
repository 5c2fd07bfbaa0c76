#!/usr/bin/env bash
# The real program, under Xvfb and offscreen, with no session bus in its
# environment: it does not autolaunch one, yet reaches an accessibility bus
# that the root window names. A stand-in dbus-launch on PATH records any
# autolaunch. It runs the start-up benchmark's build of the program, which
# ends with exit code 0 once its window is painted.
# Usage: bus_autolaunch_test.sh PATH_TO_TITRATION_FIRST_PAINT
set -u
program=$1
skip() { echo "SKIP: $*"; exit 77; }
fail() { echo "FAIL: $*"; exit 1; }
# shellcheck source=/dev/null
source "$(dirname "${BASH_SOURCE[0]}")/../xvfb/xvfb.sh"

for tool in Xvfb xprop python3; do
  command -v "$tool" >/dev/null || skip "$tool is not installed"
done
# libdbus tries its own directory before PATH; a real dbus-launch there
# would start a real bus instead of the stand-in.
[[ -e /usr/bin/dbus-launch ]] && skip "dbus-launch is installed in /usr/bin"

work=$(mktemp -d)
cleanup() {
  stop_xvfb
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
start_xvfb -noreset -screen 1 640x480x24 || fail "Xvfb did not start"
display=${DISPLAY%.*}

mkdir "$work/bin"
printf '#!/bin/sh\ntouch "%s/autolaunched"\nexit 1\n' "$work" >"$work/bin/dbus-launch"
chmod +x "$work/bin/dbus-launch"

# Runs the program to its first paint with no bus in the environment, plus
# the given settings; checks its exit code.
run() {
  env -u DBUS_SESSION_BUS_ADDRESS -u XDG_RUNTIME_DIR -u AT_SPI_BUS_ADDRESS \
    -u QT_QPA_PLATFORM -u WAYLAND_DISPLAY PATH="$work/bin:$PATH" \
    LC_ALL=C.UTF-8 "$@" "$program" 2>/dev/null
  local code=$?
  [[ $code -eq 0 ]] || fail "exit code $code with $*"
}

# 1. Asked for by address, libdbus autolaunches: the stand-in is reached.
run DBUS_SESSION_BUS_ADDRESS=autolaunch:
[[ -e $work/autolaunched ]] || skip "libdbus did not reach the stand-in dbus-launch"
rm "$work/autolaunched"
echo "ok: with DBUS_SESSION_BUS_ADDRESS=autolaunch: the stand-in is reached"

# 2. No bus named anywhere: nothing is launched.
run
[[ -e $work/autolaunched ]] && fail "with no bus named, a bus was autolaunched"
echo "ok: with no bus named, none is autolaunched"

# 3. The same on the offscreen platform, which has no X connection.
run QT_QPA_PLATFORM=offscreen
[[ -e $work/autolaunched ]] && fail "offscreen, with no bus named, a bus was autolaunched"
echo "ok: offscreen, with no bus named, none is autolaunched"

# reached_on SCREEN: the root window of that screen alone names an
# accessibility bus, and the program, on that screen, connects to it.
reached_on() {
  local socket=$work/a11y-$1 connected=$work/connected-$1 other
  for other in 0 1; do DISPLAY=$display.$other xprop -root -remove AT_SPI_BUS; done
  python3 - "$socket" "$connected" <<'PY' &
import socket, sys
server = socket.socket(socket.AF_UNIX)
server.bind(sys.argv[1])
server.listen(1)
server.settimeout(60)
connection, _ = server.accept()
open(sys.argv[2], "w").close()
connection.close()
PY
  local listener_pid=$!
  for _ in $(seq 50); do [[ -S $socket ]] && break; sleep 0.1; done
  DISPLAY=$display.$1 xprop -root -f AT_SPI_BUS 8s -set AT_SPI_BUS "unix:path=$socket"
  DISPLAY=$display.$1 run
  kill "$listener_pid" 2>/dev/null
  wait "$listener_pid" 2>/dev/null
  [[ -e $connected ]] || fail "screen $1: the accessibility bus on the root window was not reached"
  [[ -e $work/autolaunched ]] && fail "screen $1: with an accessibility bus named, a bus was autolaunched"
  echo "ok: screen $1: the accessibility bus its root window names is reached, nothing launched"
}

# 4. The root window names an accessibility bus: the program connects to it;
# on the display's second screen (":N.1") that screen's root window counts.
reached_on 0
reached_on 1
echo "all bus checks passed"
