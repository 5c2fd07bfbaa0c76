#!/usr/bin/env bash
# The built window program under a real X server: Xvfb at 96 DPI, real key
# and mouse events from xdotool, the result read back through the clipboard.
# Usage: real_window_test.sh PATH_TO_TITRATION SCREENSHOT_PNG
set -u
program=$1
screenshot=$2
skip() { echo "SKIP: $*"; exit 77; }
fail() { echo "FAIL: $*"; exit 1; }
# shellcheck source=/dev/null
source "$(dirname "${BASH_SOURCE[0]}")/../xvfb/xvfb.sh"
# shellcheck source=/dev/null
source "$(dirname "${BASH_SOURCE[0]}")/window_driver.sh"

# Without any display the program says so and ends with exit code 1.
message=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$program" 2>&1 >/dev/null)
code=$?
[[ $code -eq 1 ]] || fail "without a display: exit code $code, expected 1"
[[ $message == *"cannot open a display"* ]] || fail "without a display it said: $message"
echo "ok: without a display: a message and exit code 1"

for tool in Xvfb xdotool xclip xprop import; do
  command -v "$tool" >/dev/null || skip "$tool is not installed"
done

# A free display number: no lock file and no socket.
display=""
for n in $(seq 90 150); do
  if [[ ! -e /tmp/.X$n-lock && ! -e /tmp/.X11-unix/X$n ]]; then display=":$n"; break; fi
done
[[ -n $display ]] || skip "no free X display number"

start_session "$display" -dpi 96 -noreset

# A window property's value as xprop shows it, quoted.
property() { LC_ALL=C.UTF-8 xprop -id "$1" "$2" | sed -n 's/^[^=]* = //p'; }

# The caption in both of its properties is exactly Анализ: nothing appended,
# the application's name included.
check_caption() {
  local name value
  for name in _NET_WM_NAME WM_NAME; do
    value=$(property "$window" "$name")
    [[ $value == '"Анализ"' ]] || fail "$name is $value, expected exactly \"Анализ\""
  done
  echo "ok: the caption is exactly Анализ in _NET_WM_NAME and WM_NAME"
}

# Tab from the element box into a field selects its text; typing replaces it.
type_field() { xdotool key --delay 40 Tab; xdotool type --delay 40 "$1"; }

# 1. Pick Eu by typing E, enter readings, press Okey, read the result back.
start LC_ALL=C.UTF-8
check_caption
# Instance and class: the file's name and the title, the application's name.
class=$(property "$window" WM_CLASS)
[[ $class == '"titration", "titration"' ]] || fail "WM_CLASS is $class"
echo "ok: WM_CLASS is $class"
xdotool type --delay 40 E
type_field 0.5
type_field 10
type_field 10
geometry=$(xdotool getwindowgeometry --shell "$window")
eval "$geometry"
# Okey is at (16,128) size 241x49 in the client area, below the menu bar;
# aim at its middle through the window's layout: find it from the bottom.
xdotool mousemove --window "$window" 136 170 click 1
sleep 0.3
# From Okey, Shift+Tab is Vx; Tab is the result field, selected whole.
xdotool key --delay 60 Tab ctrl+c
sleep 0.3
result=$(xclip -selection clipboard -o 2>/dev/null)
[[ $result == "15.2%" ]] || fail "result field shows '$result', expected 15.2%"
echo "ok: Eu 0.5 10 10 gives $result"
mkdir -p "$(dirname "$screenshot")"
import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" png:- |
  convert png:- +repage -units PixelsPerInch -density 96 \
    -define png:exclude-chunks=date,time "$screenshot" ||
  fail "no screenshot"
echo "ok: screenshot in $screenshot"

# 2. No number in the mass field, and a press on Okey: the focus leaves the
# field first, so its error is reported in a box captioned with the title.
xdotool mousemove --window "$window" 118 62 click 1 key ctrl+a
xdotool type --delay 40 abc
xdotool mousemove --window "$window" 136 170 click 1
box=""
for _ in $(seq 50); do
  box=$(xdotool search --onlyvisible --name '^titration$' 2>/dev/null | head -1)
  [[ -n $box ]] && break
  sleep 0.1
done
[[ -n $box ]] || fail "no error box captioned titration"
echo "ok: the error box is captioned titration"
xdotool key Return
for _ in $(seq 50); do
  xdotool search --onlyvisible --name '^titration$' >/dev/null 2>&1 || break
  sleep 0.1
done
xdotool search --onlyvisible --name '^titration$' >/dev/null 2>&1 && fail "the box stays open"
kill -0 "$app_pid" 2>/dev/null || fail "the program ended after the error"
echo "ok: OK closes the box and the window stays open"
xdotool key alt+e
expect_exit "Alt+E (Exit)"

# 3. The guard: nothing picked, so the molar mass is 0 and Okey closes.
start LC_ALL=C.UTF-8
xdotool mousemove --window "$window" 136 170 click 1
expect_exit "the guard's close"

# 4. A comma locale: the readings and the result use the comma. Qt reads the
# locale's name itself, so the C library need not have it installed.
start LC_ALL= LANG=C.UTF-8 LC_NUMERIC=de_DE.UTF-8
xdotool type --delay 40 E
type_field 0,5
type_field 10
type_field 10
xdotool mousemove --window "$window" 136 170 click 1
sleep 0.3
xdotool key --delay 60 Tab ctrl+c
sleep 0.3
result=$(xclip -selection clipboard -o 2>/dev/null)
[[ $result == "15,2%" ]] || fail "under de_DE the result field shows '$result', expected 15,2%"
echo "ok: under a comma locale 0,5 10 10 gives $result"
xdotool mousemove --window "$window" 15 10 click 1
expect_exit "the menu command Exit"

# 5. Under another file name the title changes with it, and so the class;
# the caption stays.
cp "$program" "$work/TITRATION.bin"
program=$work/TITRATION.bin
start LC_ALL=C.UTF-8
check_caption
class=$(property "$window" WM_CLASS)
[[ $class == '"TITRATION.bin", "Titration"' ]] || fail "as TITRATION.bin, WM_CLASS is $class"
echo "ok: as TITRATION.bin, WM_CLASS is $class"
xdotool key alt+e
expect_exit "Alt+E (Exit) as TITRATION.bin"
echo "all real-window checks passed"
