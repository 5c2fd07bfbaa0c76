#!/usr/bin/env bash
# The element box's list under a real X server, driven by real keys from
# xdotool: opening the list leaves the text and its selection alone, a
# character typed into the open list completes as in the closed box, and
# closing the list takes the entry it marks or keeps the typed text. The
# box's text is read back through the clipboard. Skipped (exit code 77)
# where Xvfb, xdotool or xclip is missing.
# Usage: element_box_keys_test.sh PATH_TO_TITRATION
set -u
program=$1
skip() { echo "SKIP: $*"; exit 77; }
fail() { echo "FAIL: $*"; exit 1; }
for tool in Xvfb xdotool xclip; do
  command -v "$tool" >/dev/null || skip "$tool is not installed"
done
# shellcheck source=/dev/null
source "$(dirname "${BASH_SOURCE[0]}")/../xvfb/xvfb.sh"
# shellcheck source=/dev/null
source "$(dirname "${BASH_SOURCE[0]}")/window_driver.sh"

start_session -dpi 96 -noreset

# The focused control's whole text, copied to the clipboard.
copied() {
  xdotool key --delay 60 ctrl+a ctrl+c
  sleep 0.3
  xclip -selection clipboard -o 2>/dev/null
}

# In a fresh window whose focus starts in the element box, the steps
# (type:TEXT types the text, click:X,Y clicks there, anything else is a
# key), then the box's text must be the one expected.
box_after() {
  local expected=$1 what=$2 step shown x y
  shift 2
  start LC_ALL=C.UTF-8
  for step in "$@"; do
    case $step in
      type:*) xdotool type --delay 60 "${step#type:}" ;;
      click:*)
        IFS=, read -r x y <<<"${step#click:}"
        xdotool mousemove --window "$window" "$x" "$y" click 1
        ;;
      *) xdotool key "$step" ;;
    esac
    sleep 0.3
  done
  shown=$(copied)
  [[ $shown == "$expected" ]] || fail "$what: the box shows '$shown', expected '$expected'"
  echo "ok: $what: the box shows $expected"
}

# C shows Ca with the a selected; with the list open, d replaces the a, as
# in the closed box, and completes to nothing, so Enter keeps Cd, a symbol
# the list does not offer; Okey then computes with it.
box_after Cd "C, Alt+Down, d, Enter" type:C alt+Down type:d Return
for reading in 0.5 10 10; do
  xdotool key --delay 40 Tab
  xdotool type --delay 40 "$reading"
done
# Okey is at (16,128) size 241x49 in the client area, below the menu bar.
xdotool mousemove --window "$window" 136 170 click 1
sleep 0.3
xdotool key --delay 60 Tab
result=$(copied)
[[ $result == "11.24%" ]] || fail "Cd 0.5 10 10 gives '$result', expected 11.24%"
echo "ok: Cd 0.5 10 10 gives $result"
xdotool key alt+e
expect_exit "Alt+E (Exit)"

box_after X "Alt+Down on the empty box, X, Enter" alt+Down type:X Return
xdotool key alt+e
expect_exit "Alt+E (Exit)"
# The a stays selected while the list opens, so u completes C to Cu, which
# the list then marks and Enter takes.
box_after Cu "C, Alt+Down, u, Enter" type:C alt+Down type:u Return
xdotool key alt+e
expect_exit "Alt+E (Exit)"
box_after Cd "C, F4, d, Escape" type:C F4 type:d Escape
xdotool key alt+e
expect_exit "Alt+E (Exit)"
# The box's button: the box is at (8,32) size 57x21 in the client area.
box_after Cd "C, the button, d, F4" type:C click:58,62 type:d F4
xdotool key alt+e
expect_exit "Alt+E (Exit)"
echo "all element box checks passed"
