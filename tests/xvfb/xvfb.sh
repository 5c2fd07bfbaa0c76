# shellcheck shell=bash
# An X server of the test's own, for the scripts here to source.
# start_xvfb [XVFB OPTIONS...] starts Xvfb on a free display (or on one named
# among the options), waits up to 10 s for it and exports DISPLAY; it returns
# 1 if the server is not ready by then. stop_xvfb ends it: call it from the
# script's own cleanup, trapped before start_xvfb so a late server is ended too.

xvfb_pid=""

start_xvfb() {
  local display_file display
  display_file=$(mktemp)
  # -displayfd reports the display number once the server takes connections.
  Xvfb -displayfd 3 -screen 0 640x480x24 -nolisten tcp "$@" 3>"$display_file" \
    >/dev/null 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 100); do [[ -s $display_file ]] && break; sleep 0.1; done
  display=$(head -1 "$display_file")
  rm -f "$display_file"
  [[ -n $display ]] || return 1
  export DISPLAY=":$display"
}

# The redirection also silences bash's notice of the killed job.
stop_xvfb() {
  [[ -z $xvfb_pid ]] || { kill "$xvfb_pid"; wait "$xvfb_pid"; } 2>/dev/null
}
