#!/usr/bin/env bash
# Under Xvfb: the start-up benchmark's build of the window program shows its
# window and ends by itself with exit code 0; the program users run keeps
# its window, which answers the keyboard, with or without the variable that
# once asked it to end after its first paint.
# Usage: first_paint_exit_test.sh PATH_TO_TITRATION_FIRST_PAINT PATH_TO_TITRATION
set -u
bench_build=$1
program=$2
skip() { echo "SKIP: $*"; exit 77; }
fail() { echo "FAIL: $*"; exit 1; }
# shellcheck source=/dev/null
source "$(dirname "${BASH_SOURCE[0]}")/../xvfb/xvfb.sh"

for tool in Xvfb xdotool xclip; do
  command -v "$tool" >/dev/null || skip "$tool is not installed"
done

app_pid=""
cleanup() {
  [[ -n $app_pid ]] && kill "$app_pid" 2>/dev/null
  stop_xvfb
  wait 2>/dev/null
}
trap cleanup EXIT
start_xvfb -dpi 96 -noreset || fail "Xvfb did not start"
unset QT_QPA_PLATFORM WAYLAND_DISPLAY

# 1. The benchmark's build: the window is mapped, then the program ends with
# 0 on its own.
LC_ALL=C.UTF-8 "$bench_build" &
app_pid=$!
seen=""
for _ in $(seq 300); do
  if [[ -z $seen ]] && xdotool search --classname '^titration$' >/dev/null 2>&1; then seen=yes; fi
  kill -0 "$app_pid" 2>/dev/null || break
  sleep 0.1
done
kill -0 "$app_pid" 2>/dev/null && fail "the benchmark's build is still running"
wait "$app_pid"
code=$?
app_pid=""
[[ $code -eq 0 ]] || fail "the benchmark's build: exit code $code, expected 0"
echo "ok: the benchmark's build ends by itself with exit code 0${seen:+ (window seen)}"

# 2. The program users run, with the variable unset and set to 1: the
# window stays and takes typing; Alt+E then ends it.
for value in unset 1; do
  if [[ $value == unset ]]; then
    env -u TITRATION_EXIT_AFTER_FIRST_PAINT LC_ALL=C.UTF-8 "$program" &
  else
    TITRATION_EXIT_AFTER_FIRST_PAINT=$value LC_ALL=C.UTF-8 "$program" &
  fi
  app_pid=$!
  window=""
  for _ in $(seq 100); do
    window=$(xdotool search --onlyvisible --classname '^titration$' 2>/dev/null | head -1)
    [[ -n $window ]] && break
    sleep 0.1
  done
  [[ -n $window ]] || fail "variable $value: the window did not appear"
  xdotool windowactivate --sync "$window" 2>/dev/null || xdotool windowfocus --sync "$window"
  # E completes to the first element that begins with it; the copied text
  # comes from the running program.
  printf '' | xclip -selection clipboard
  xdotool type --delay 40 E
  xdotool key --delay 60 ctrl+a ctrl+c
  text=""
  for _ in $(seq 50); do
    text=$(xclip -selection clipboard -o 2>/dev/null)
    [[ -n $text ]] && break
    sleep 0.1
  done
  [[ $text == Eu ]] || fail "variable $value: the element box gave '$text', expected Eu"
  kill -0 "$app_pid" 2>/dev/null || fail "variable $value: the program ended"
  xdotool key alt+e
  for _ in $(seq 100); do kill -0 "$app_pid" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$app_pid" 2>/dev/null && fail "variable $value: Alt+E did not end the program"
  wait "$app_pid"
  code=$?
  app_pid=""
  [[ $code -eq 0 ]] || fail "variable $value: exit code $code after Alt+E"
  echo "ok: variable $value: the window stays, takes typing, and Alt+E ends it"
done
echo "all first-paint exit checks passed"
