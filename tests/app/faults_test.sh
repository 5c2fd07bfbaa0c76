#!/usr/bin/env bash
# The window program in hostile surroundings: a broken or missing locale, a
# read-only, missing or unset home directory, and no display. It must start
# and paint its window, or without a display say so and end with exit code
# 1; it must never crash or hang. Runs on the offscreen platform, and under
# an X server of its own when Xvfb is installed. It runs the start-up
# benchmark's build of the program, which ends with exit code 0 once its
# window is painted.
# Usage: faults_test.sh PATH_TO_TITRATION_FIRST_PAINT
set -u
program=$1
skip() { echo "SKIP: $*"; exit 77; }
fail() { echo "FAIL: $*"; exit 1; }
# shellcheck source=/dev/null
source "$(dirname "${BASH_SOURCE[0]}")/../xvfb/xvfb.sh"

work=$(mktemp -d)
cleanup() {
  stop_xvfb
  wait 2>/dev/null
  chmod -R u+w "$work" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
chmod 755 "$work"

# Root may write anywhere, so a read-only home needs an ordinary user; the
# program then runs as "nobody" throughout.
as_user=()
if [[ $(id -u) -eq 0 ]]; then
  command -v setpriv >/dev/null || skip "running as root without setpriv"
  as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups)
fi
"${as_user[@]}" test -x "$program" || skip "$program is not reachable for an ordinary user"

home=$work/home
mkdir "$home"
[[ ${#as_user[@]} -gt 0 ]] && chown 65534:65534 "$home"
readonly_home=$work/readonly-home
mkdir "$readonly_home"
chmod 555 "$readonly_home"
if "${as_user[@]}" touch "$readonly_home/probe" 2>/dev/null; then
  fail "the read-only home is writable"
fi
missing_home=$work/missing-home

displays=(offscreen)
if command -v Xvfb >/dev/null; then
  start_xvfb -ac || fail "Xvfb did not start"
  displays+=("$DISPLAY")
else
  echo "note: Xvfb is not installed; offscreen only"
fi

# run DESCRIPTION EXPECTED_CODE VARIABLE=VALUE...: the program with only the
# given variables besides PATH, as the ordinary user.
run() {
  local what=$1 expected=$2 output code
  shift 2
  output=$(env -i PATH=/usr/bin:/bin "$@" \
    timeout 30 "${as_user[@]}" "$program" 2>&1)
  code=$?
  [[ $code -eq 124 ]] && fail "$what: still running after 30 s"$'\n'"$output"
  [[ $code -ge 128 ]] && fail "$what: killed by signal $((code - 128))"$'\n'"$output"
  [[ $code -eq $expected ]] || fail "$what: exit code $code, expected $expected"$'\n'"$output"
  if [[ $expected -eq 1 && $output != *"cannot open a display"* ]]; then
    fail "$what: no word of the display"$'\n'"$output"
  fi
  echo "ok: $what: exit code $code"
}

for display in "${displays[@]}"; do
  if [[ $display == offscreen ]]; then
    screen=(QT_QPA_PLATFORM=offscreen)
  else
    screen=(QT_QPA_PLATFORM=xcb "DISPLAY=$display")
  fi
  on=" on $display"
  run "ordinary surroundings$on" 0 "${screen[@]}" LC_ALL=C.UTF-8 "HOME=$home"
  run "LC_ALL=xx_YY$on" 0 "${screen[@]}" LC_ALL=xx_YY "HOME=$home"
  run "LANG=xx_YY.UTF-8, LC_NUMERIC=yy_ZZ$on" 0 "${screen[@]}" LANG=xx_YY.UTF-8 \
    LC_NUMERIC=yy_ZZ "HOME=$home"
  run "no locale variables at all$on" 0 "${screen[@]}" "HOME=$home"
  run "read-only home$on" 0 "${screen[@]}" LC_ALL=C.UTF-8 "HOME=$readonly_home"
  run "missing home$on" 0 "${screen[@]}" LC_ALL=C.UTF-8 "HOME=$missing_home"
  run "no HOME variable$on" 0 "${screen[@]}" LC_ALL=C.UTF-8
  run "broken locale and missing home$on" 0 "${screen[@]}" LC_ALL=xx_YY "HOME=$missing_home"
done

run "no display" 1 LC_ALL=C.UTF-8 "HOME=$home"
run "a display with no server" 1 QT_QPA_PLATFORM=xcb DISPLAY=:99999 LC_ALL=C.UTF-8 "HOME=$home"
run "no display, broken locale, missing home" 1 LC_ALL=xx_YY "HOME=$missing_home"
echo "all fault checks passed"
