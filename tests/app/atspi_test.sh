#!/usr/bin/env bash
# The real program read by a real screen-reader client: a private D-Bus
# session and AT-SPI bus under Xvfb, the program started with accessibility
# on, and atspi_client.py reading its tree with pyatspi. Skipped (exit code
# 77) where Xvfb, xdotool, dbus-run-session, the AT-SPI bus launcher or
# pyatspi are missing.
# Usage: atspi_test.sh PATH_TO_TITRATION [CLIENT [PREPARE]]
# CLIENT is a script beside this one, atspi_client.py unless named. PREPARE,
# when given, is run with the path of the program's record before it starts,
# and the client gets that path after the program's name.
set -u
program=$1
client=${2:-atspi_client.py}
prepare=${3:-}
here=$(dirname "${BASH_SOURCE[0]}")
skip() { echo "SKIP: $*"; exit 77; }
fail() { echo "FAIL: $*"; exit 1; }

launcher=""
for candidate in /usr/libexec/at-spi-bus-launcher /usr/lib/at-spi2-core/at-spi-bus-launcher; do
  [[ -x $candidate ]] && launcher=$candidate && break
done
[[ -n $launcher ]] || skip "at-spi-bus-launcher is not installed (at-spi2-core)"
for tool in Xvfb xdotool dbus-run-session; do
  command -v "$tool" >/dev/null || skip "$tool is not installed"
done
# Debian's python3, which python3-pyatspi installs into.
python=/usr/bin/python3
"$python" -c 'import pyatspi' 2>/dev/null || skip "pyatspi is not installed (python3-pyatspi)"

# Inside the session: its own bus, the accessibility bus, the program, the
# client. The program's name is the title, from its file's name.
if [[ ${1:-} != --inside ]]; then
  exec dbus-run-session -- bash "${BASH_SOURCE[0]}" --inside "$program" "$client" "$prepare"
fi
program=$2
client=$3
prepare=${4:-}
# shellcheck source=/dev/null
source "$here/../xvfb/xvfb.sh"
launcher_pid=""
app_pid=""
cleanup() {
  [[ -n $app_pid ]] && kill "$app_pid" 2>/dev/null
  [[ -n $launcher_pid ]] && kill "$launcher_pid" 2>/dev/null
  stop_xvfb
  wait 2>/dev/null
  [[ -n ${data:-} ]] && rm -rf "$data"
}
trap cleanup EXIT
start_xvfb -dpi 96 -noreset || fail "Xvfb did not start"
unset QT_QPA_PLATFORM WAYLAND_DISPLAY

"$launcher" --launch-immediately 2>/dev/null &
launcher_pid=$!
for _ in $(seq 50); do
  dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress \
    >/dev/null 2>&1 && break
  sleep 0.1
done

# Its presses are kept in a history of the test's own.
data=$(mktemp -d)
record="$data/$(basename "$program")/history.sqlite"
if [[ -n $prepare ]]; then
  "$prepare" "$record" || fail "the record could not be prepared"
fi
QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 LC_ALL=C.UTF-8 HOME=$data XDG_DATA_HOME=$data "$program" \
  2>/dev/null &
app_pid=$!
for _ in $(seq 100); do
  window=$(xdotool search --onlyvisible --pid "$app_pid" 2>/dev/null | head -1)
  [[ -n $window ]] && break
  sleep 0.1
done
[[ -n ${window:-} ]] || fail "the window did not appear"
xdotool windowfocus --sync "$window" 2>/dev/null

client_arguments=("$(basename "$program")")
[[ -n $prepare ]] && client_arguments+=("$record")
"$python" "$here/$client" "${client_arguments[@]}" || fail "the screen reader's reading"
echo "ok: read over AT-SPI"
