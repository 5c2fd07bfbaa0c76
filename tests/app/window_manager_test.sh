#!/usr/bin/env bash
# The real program under a window manager that frames its windows
# (openbox, on Xvfb): the window appears at its final size, the stored
# outer size with the frame included, and is not resized after it first
# shows. The same on the display's second screen, where the window manager
# and the program run when the display name says ":N.1": the program must
# ask the window manager of the screen its window is on. Skipped (exit code
# 77) where Xvfb or openbox is missing.
# Usage: window_manager_test.sh PATH_TO_TITRATION PATH_TO_FIRST_MAP_WATCH
set -u
program=$1
watch=$2
skip() { echo "SKIP: $*"; exit 77; }
fail() { echo "FAIL: $*"; exit 1; }
# shellcheck source=/dev/null
source "$(dirname "${BASH_SOURCE[0]}")/../xvfb/xvfb.sh"
for tool in Xvfb openbox xprop; do
  command -v "$tool" >/dev/null || skip "$tool is not installed"
done

work=$(mktemp -d)
wm_pid=""
app_pid=""
watch_pid=""
cleanup() {
  [[ -n $app_pid ]] && kill "$app_pid" 2>/dev/null
  [[ -n $watch_pid ]] && kill "$watch_pid" 2>/dev/null
  [[ -n $wm_pid ]] && kill "$wm_pid" 2>/dev/null
  stop_xvfb
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
start_xvfb -dpi 96 -noreset -screen 1 640x480x24 || fail "Xvfb did not start"
unset QT_QPA_PLATFORM WAYLAND_DISPLAY
display=${DISPLAY%.*}

# check_screen N: openbox, the program and the watcher on screen N only.
check_screen() {
  local on="on screen $1" report="$work/report-$1.txt" gate="$work/gate-$1"
  export DISPLAY=$display.$1
  HOME=$work openbox --sm-disable >/dev/null 2>&1 &
  wm_pid=$!
  for _ in $(seq 100); do
    xprop -root _NET_SUPPORTED 2>/dev/null | grep -q _NET_REQUEST_FRAME_EXTENTS && break
    sleep 0.1
  done
  xprop -root _NET_SUPPORTED | grep -q _NET_REQUEST_FRAME_EXTENTS ||
    fail "$on: openbox did not come up"

  # The program waits at a gate until the watcher listens; the subshell
  # keeps its pid through exec, so the watcher knows it in advance.
  mkfifo "$gate"
  ( read -r _ <"$gate"; exec env LC_ALL=C.UTF-8 "$program" ) &
  app_pid=$!
  "$watch" "$app_pid" >"$report" &
  watch_pid=$!
  for _ in $(seq 100); do [[ -s $report ]] && break; sleep 0.05; done
  [[ $(head -1 "$report") == ready ]] || fail "$on: the watcher did not start"
  echo go >"$gate"
  wait "$watch_pid" || fail "$on: no window of the program was mapped"
  watch_pid=""
  cat "$report"

  local width height left right top bottom outer_width outer_height w h
  read -r _ width height < <(grep '^mapped' "$report")
  read -r _ left right top bottom < <(grep '^extents' "$report")
  ((left >= 0 && top >= 0)) || fail "$on: openbox announced no frame extents"
  outer_width=$((width + left + right))
  outer_height=$((height + top + bottom))
  [[ $outer_width == 288 && $outer_height == 255 ]] ||
    fail "$on: mapped at ${width}x${height} in a frame of $left,$right,$top,$bottom: outer ${outer_width}x${outer_height}, expected 288x255"
  echo "ok: $on: mapped at its final size, ${width}x${height} plus the frame: 288x255"
  while read -r _ w h; do
    [[ $w == "$width" && $h == "$height" ]] || fail "$on: resized to ${w}x${h} after it first showed"
  done < <(grep '^resized' "$report")
  echo "ok: $on: no resize after it first showed"

  kill "$app_pid" "$wm_pid" 2>/dev/null
  wait "$app_pid" "$wm_pid" 2>/dev/null
  app_pid=""
  wm_pid=""
}

check_screen 0
check_screen 1
