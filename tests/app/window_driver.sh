# shellcheck shell=bash
# Drives the window program under an X server for the scripts here to
# source, with xvfb.sh: `start_session [XVFB OPTIONS...]` makes a work
# folder $work that holds HOME and XDG_DATA_HOME, so that presses are kept
# in a history of the test's own, never the user's, starts the X server and
# ends both, with the program, when the script exits; `start
# [VARIABLE=VALUE...]` runs $program with those settings, waits for its
# window and activates it, setting app_pid and window; `expect_exit WHAT`
# waits for the program to end and wants exit code 0. They call the
# script's own fail.

app_pid=""
work=""

start_session() {
  work=$(mktemp -d)
  export HOME=$work/home XDG_DATA_HOME=$work/data
  trap end_session EXIT
  start_xvfb "$@" || fail "Xvfb did not start"
  unset QT_QPA_PLATFORM WAYLAND_DISPLAY
}

end_session() {
  [[ -n $app_pid ]] && kill "$app_pid" 2>/dev/null
  stop_xvfb
  wait 2>/dev/null
  rm -rf "$work"
}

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
