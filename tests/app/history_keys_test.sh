#!/usr/bin/env bash
# The History window driven by keys, as a keyboard user drives it, in the
# built program under a real X server with a window manager (openbox):
# Tab and F6 leave the table for the statistics line, which selects and
# copies its figures; Copy brings the statistics with the rows; each
# button's Alt key and Ctrl+Shift+S run the commands; Alt+H in the main
# window brings the minimized History window back. Skipped (exit code 77)
# where Xvfb, openbox, xdotool, xclip, xprop, xwininfo or sqlite3 is
# missing.
# Usage: history_keys_test.sh PATH_TO_TITRATION
set -u
program=$1
skip() { echo "SKIP: $*"; exit 77; }
fail() { echo "FAIL: $*"; exit 1; }
# shellcheck source=/dev/null
source "$(dirname "${BASH_SOURCE[0]}")/../xvfb/xvfb.sh"
# shellcheck source=/dev/null
source "$(dirname "${BASH_SOURCE[0]}")/window_driver.sh"

for tool in Xvfb openbox xdotool xclip xprop xwininfo sqlite3; do
  command -v "$tool" >/dev/null || skip "$tool is not installed"
done

start_session -dpi 96 -noreset
export XDG_CONFIG_HOME=$work/config LC_ALL=C.UTF-8
HOME=$work openbox --sm-disable >/dev/null 2>&1 &
wm_pid=$!
trap 'kill "$wm_pid" 2>/dev/null; end_session' EXIT
for _ in $(seq 100); do
  xprop -root _NET_SUPPORTED 2>/dev/null | grep -q _NET_ACTIVE_WINDOW && break
  sleep 0.1
done
xprop -root _NET_SUPPORTED | grep -q _NET_ACTIVE_WINDOW || fail "openbox did not come up"

# Three replicates of Eu, kept by earlier presses.
history=$XDG_DATA_HOME/$(basename "$program")/history.csv
mkdir -p "$(dirname "$history")"
printf 'titration-history 1\r\n%s\r\n%s\r\n%s\r\n' \
  2024-05-01T14:03:07+02:00,Eu,0.5,10,10,15.2 \
  2024-05-01T14:05:11+02:00,Eu,0.5,10.1,10,15.3 \
  2024-05-01T14:07:40+02:00,Eu,0.5,10,10,15.2 >"$history"
# The program imports them into its record at the first opening.
record=$(dirname "$history")/history.sqlite
statistics='n = 3   mean = 15.233 %   s = 0.058 %   RSD = 0.38 %   95 % CI ±0.143 %   Grubbs: no straggler'

# The first visible window with exactly this name, waited for.
find_window() {
  local found=""
  for _ in $(seq 50); do
    found=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -1)
    [[ -n $found ]] && break
    sleep 0.1
  done
  echo "$found"
}

# What keys copy: the clipboard emptied, the keys sent, the clipboard read.
copied_by() {
  printf none | xclip -selection clipboard -i >/dev/null 2>&1
  xdotool key --delay 80 "$@"
  sleep 0.3
  xclip -selection clipboard -o 2>/dev/null
}

start
xdotool key alt+h
history_window=$(find_window History)
[[ -n $history_window ]] || fail "Alt+H did not open a window named History"
xdotool windowactivate --sync "$history_window" 2>/dev/null
sleep 0.3

# The table has the focus: Ctrl+A selects the three rows, Copy brings them
# and, a line apart, their statistics.
copied=$(copied_by ctrl+a ctrl+c)
[[ $(grep -c $'\tEu\t0.5\t' <<<"$copied") -eq 3 ]] || fail "Ctrl+C in the table copied:"$'\n'"$copied"
[[ $(tail -1 <<<"$copied") == "$statistics" ]] ||
  fail "the copied rows end '$(tail -1 <<<"$copied")', not in the statistics"
echo "ok: Copy brings the three rows and their statistics"

# Tab, F6 and Ctrl+Tab leave the table for the statistics line, which then
# copies its own figures; Shift+Tab goes back to the table.
for keys in Tab F6 ctrl+Tab; do
  copied=$(copied_by "$keys" ctrl+a ctrl+c)
  [[ $copied == "$statistics" ]] || fail "$keys, Ctrl+A and Ctrl+C copied:"$'\n'"$copied"
  xdotool key --delay 80 shift+Tab
done
echo "ok: Tab, F6 and Ctrl+Tab move to the statistics line, which copies its figures"
copied=$(copied_by ctrl+c)
[[ $(grep -c $'\tEu\t' <<<"$copied") -eq 3 ]] || fail "after Shift+Tab, Ctrl+C copied:"$'\n'"$copied"
echo "ok: Shift+Tab goes back to the table"

# Each button's Alt key runs it. Alt+C copies like Ctrl+C; Alt+D and Alt+L
# ask whether to delete and clear, and Escape answers No; Alt+S and
# Ctrl+Shift+S open the Save As dialog, Alt+E the Export PDF dialog and
# Ctrl+P the print dialog, and Escape closes each.
copied=$(copied_by alt+c)
[[ $(grep -c $'\tEu\t' <<<"$copied") -eq 3 ]] || fail "Alt+C copied:"$'\n'"$copied"
for keys in alt+d alt+l alt+s ctrl+shift+s alt+e ctrl+p; do
  xdotool windowactivate --sync "$history_window" 2>/dev/null
  sleep 0.3
  xdotool key "$keys"
  case $keys in
    alt+[dl]) shown=$(find_window "$(basename "$program")") ;;
    alt+e) shown=$(find_window "Export PDF") ;;
    ctrl+p) shown=$(find_window "Print") ;;
    *) shown=$(find_window "Save As") ;;
  esac
  [[ -n $shown ]] || fail "$keys showed neither the question nor its dialog"
  xdotool key Escape
  for _ in $(seq 50); do
    xwininfo -id "$shown" 2>/dev/null | grep -q IsViewable || break
    sleep 0.1
  done
  live=$(sqlite3 -readonly "$record" "SELECT count(*) FROM results WHERE deleted_at IS NULL")
  changes=$(sqlite3 -readonly "$record" "SELECT count(*) FROM audit")
  [[ $live == 3 && $changes == 0 ]] ||
    fail "Escape after $keys changed the record: $live live rows, $changes changes"
done
echo "ok: Alt+C, Alt+D, Alt+L, Alt+S, Ctrl+Shift+S, Alt+E and Ctrl+P run their commands"

# Delete answered with a reason (typed, then Alt+D) leaves the keys in the
# table: Ctrl+A then Ctrl+C, and Alt+C, copy the two rows left, not one cell.
xdotool windowactivate --sync "$history_window" 2>/dev/null
sleep 0.3
xdotool key --delay 80 Up Down Delete
question=$(find_window "$(basename "$program")")
[[ -n $question ]] || fail "Delete did not ask"
xdotool type --delay 50 "spilt"
xdotool key alt+d
for _ in $(seq 50); do
  xwininfo -id "$question" 2>/dev/null | grep -q IsViewable || break
  sleep 0.1
done
sleep 0.3
live=$(sqlite3 -readonly "$record" "SELECT count(*) FROM results WHERE deleted_at IS NULL")
[[ $live == 2 ]] || fail "Delete with a reason left $live live rows"
reason=$(sqlite3 -readonly "$record" "SELECT reason FROM audit ORDER BY id DESC LIMIT 1")
[[ $reason == spilt ]] || fail "Delete kept the reason '$reason'"
for keys in "ctrl+a ctrl+c" "alt+c"; do
  # shellcheck disable=SC2086
  copied=$(copied_by $keys)
  [[ $(grep -c $'\tEu\t' <<<"$copied") -eq 2 ]] ||
    fail "after Delete, $keys copied:"$'\n'"$copied"
done
echo "ok: after Delete with a reason, Ctrl+A with Ctrl+C and Alt+C copy the rows left"

# Minimized, the History window comes back on Alt+H in the main window.
# in_state STATE: whether the window manager has put it in that state,
# waited for up to 5 s.
in_state() {
  for _ in $(seq 50); do
    xprop -id "$history_window" WM_STATE | grep -q "window state: $1" && return 0
    sleep 0.1
  done
  return 1
}
xdotool windowminimize --sync "$history_window"
in_state Iconic || fail "the History window did not minimize"
xdotool windowactivate --sync "$window" 2>/dev/null
sleep 0.3
xdotool key alt+h
in_state Normal || fail "Alt+H left the History window minimized"
[[ $(xdotool getactivewindow) == "$history_window" ]] ||
  fail "the History window came back without the focus"
echo "ok: Alt+H brings the minimized History window back, active"

xdotool windowactivate --sync "$window" 2>/dev/null
sleep 0.3
xdotool key alt+e
expect_exit "Alt+E (Exit) with the History window open"
echo "all History key checks passed"
