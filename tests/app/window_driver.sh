# shellcheck shell=bash
# Drives the window program under an X server for the scripts here to
# source: `start [VARIABLE=VALUE...]` runs $program with those settings,
# waits for its window and activates it, setting app_pid and window;
# `expect_exit WHAT` waits for the program to end and wants exit code 0.
# Both call the script's own fail.

app_pid=""

start() {
  env "$@" "$program" &
  app_pid=$!
  window=""
  for _ in $(seq 100); do
    window=$(xdotool search --onlyvisible --pid "$app_pid" 2>/dev/null | head -1)
    [[ -n $window ]] && break
    sleep 0.1
  done
  [[ -n $window ]] || fail "the window did not appear"
  xdotool windowactivate --sync "$window" 2>/dev/null || xdotool windowfocus --sync "$window"
  sleep 0.3
}

expect_exit() {
  local what=$1 code=""
  for _ in $(seq 100); do
    if ! kill -0 "$app_pid" 2>/dev/null; then
      wait "$app_pid"
      code=$?
      break
    fi
    sleep 0.1
  done
  [[ -n $code ]] || fail "$what: the program is still running"
  app_pid=""
  [[ $code -eq 0 ]] || fail "$what: exit code $code"
  echo "ok: $what ends the program with exit code 0"
}
