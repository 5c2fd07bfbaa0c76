#!/usr/bin/env bash
# The record kept by the built window program under a real X server: a
# press that shows a content is committed to the record by the time its
# result shows, and stays there through Exit, the close after invalid input
# and kill -9; Alt+H opens the History window on the kept rows; a label typed
# on the row a press selects is kept.
# Usage: history_real_window_test.sh PATH_TO_TITRATION
set -u
program=$1
skip() { echo "SKIP: $*"; exit 77; }
fail() { echo "FAIL: $*"; exit 1; }
# shellcheck source=/dev/null
source "$(dirname "${BASH_SOURCE[0]}")/../xvfb/xvfb.sh"
# shellcheck source=/dev/null
source "$(dirname "${BASH_SOURCE[0]}")/window_driver.sh"

for tool in Xvfb xdotool xclip sqlite3; do
  command -v "$tool" >/dev/null || skip "$tool is not installed"
done

work=$(mktemp -d)
cleanup() {
  [[ -n $app_pid ]] && kill -9 "$app_pid" 2>/dev/null
  stop_xvfb
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
start_xvfb -dpi 96 -noreset || fail "Xvfb did not start"
unset QT_QPA_PLATFORM WAYLAND_DISPLAY
export HOME=$work/home XDG_DATA_HOME=$work/data LC_ALL=C.UTF-8
# The program is titration, so its data folder is titration.
history=$XDG_DATA_HOME/$(basename "$program")/history.sqlite

# Committed rows of the press Eu 0.5 10 10, read as another program would.
rows() {
  sqlite3 -readonly "$history" "SELECT count(*) FROM results WHERE element = 'Eu' AND
    sample_mass = '0.5' AND volume_edta = '10' AND volume_x = '10' AND
    content_hundredths = 1520" 2>/dev/null || echo 0
}

# Without a window manager activating may fail; the focus goes there anyway.
focus() {
  xdotool windowactivate --sync "$1" 2>/dev/null || xdotool windowfocus --sync "$1"
  sleep 0.3
}

# Picks Eu by typing E, fills the three fields and presses Okey, then reads
# the result field back through the clipboard once it shows.
press_eu() {
  xdotool type --delay 40 E
  for reading in 0.5 10 10; do xdotool key --delay 40 Tab; xdotool type --delay 40 "$reading"; done
  xdotool mousemove --window "$window" 136 170 click 1
  sleep 0.3
  xdotool key --delay 60 Tab ctrl+c
  sleep 0.2
  result=$(xclip -selection clipboard -o 2>/dev/null)
  [[ $result == "15.2%" ]] || fail "the result field shows '$result', expected 15.2%"
}

# 1. A press, then Exit: the row is kept.
start
press_eu
[[ $(rows) -eq 1 ]] || fail "after the first press the file holds $(rows) rows"
xdotool key alt+e
expect_exit "Alt+E (Exit) after a press"
# The schema's version grows with the program; the results' table is there.
[[ $(sqlite3 -readonly "$history" "SELECT user_version > 0 AND EXISTS (SELECT 1 FROM sqlite_master WHERE name = 'results') FROM pragma_user_version") == 1 ]] ||
  fail "$history has no schema"
[[ $(rows) -eq 1 ]] || fail "after Exit the file holds $(rows) rows, expected 1"
echo "ok: the press's row is kept through Exit"

# 2. A press, then Vx of 0 and a press: the guard closes the window. The
# first press's row stays and the second adds none.
start
press_eu
xdotool key --delay 60 shift+Tab shift+Tab
xdotool type --delay 40 0
xdotool mousemove --window "$window" 136 170 click 1
expect_exit "the guard's close after invalid input"
[[ $(rows) -eq 2 ]] || fail "after the guard's close the file holds $(rows) rows, expected 2"
echo "ok: the row is kept through the close after invalid input, which adds none"

# 3. A press and kill -9 as soon as its result shows: the row is already in
# the record, and the record whole.
start
press_eu
[[ $(rows) -eq 3 ]] || fail "when the result shows the file holds $(rows) rows, expected 3"
kill -9 "$app_pid"
wait "$app_pid" 2>/dev/null
app_pid=""
[[ $(rows) -eq 3 ]] || fail "after kill -9 the file holds $(rows) rows, expected 3"
[[ $(sqlite3 "$history" "PRAGMA quick_check") == ok ]] || fail "the record is damaged"
echo "ok: the row is in the record when the result shows and survives kill -9"

# 4. Alt+H opens the History window on the three rows; Ctrl+A and Ctrl+C in
# its table copy them under the header.
start
xdotool key alt+h
history_window=""
for _ in $(seq 50); do
  history_window=$(xdotool search --onlyvisible --name '^History$' 2>/dev/null | head -1)
  [[ -n $history_window ]] && break
  sleep 0.1
done
[[ -n $history_window ]] || fail "Alt+H did not open a window named History"
focus "$history_window"
xdotool key --delay 60 ctrl+a ctrl+c
sleep 0.2
copied=$(xclip -selection clipboard -o 2>/dev/null)
[[ $(head -1 <<<"$copied") == $'Date\tElement\tMass (g)\tV EDTA\tVx\tContent (%)\tSample' ]] ||
  fail "the copied text starts '$(head -1 <<<"$copied")'"
[[ $(grep -c $'\tEu\t0.5\t10\t10\t15.2\t$' <<<"$copied") -eq 3 ]] ||
  fail "the copied text holds no three rows:"$'\n'"$copied"
echo "ok: Alt+H opens the History window, which copies the three kept rows"

# 5. With the History window open beside it, a press selects its new row
# there; the user goes to that window and types the sample's label. The
# History window goes aside, so that the clicks reach the main window.
xdotool windowmove --sync "$history_window" 600 0 2>/dev/null || xdotool windowmove "$history_window" 600 0
sleep 0.3
focus "$window"
press_eu
focus "$history_window"
xdotool type --delay 40 "Lot 7"
xdotool key --delay 60 Return
sleep 0.3
label=$(sqlite3 -readonly "$history" "SELECT label FROM results ORDER BY id DESC LIMIT 1")
[[ $label == "Lot 7" ]] || fail "the last row's label is '$label', expected 'Lot 7'"
audit=$(sqlite3 -readonly "$history" "SELECT action || ':' || new_label FROM audit")
[[ $audit == "label:Lot 7" ]] || fail "the audit trail holds '$audit'"
echo "ok: a label typed on the row a press selected is kept, with its audit entry"
focus "$window"
xdotool key alt+e
expect_exit "Alt+E (Exit) with the History window open"
echo "all history checks passed"
