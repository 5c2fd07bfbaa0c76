#!/usr/bin/env bash
# The web edition: builds the core and the command line with emscripten into
# build-web/wasm (the tests and titration-calc for node, the page's module),
# assembles the site in build-web/site, and tests it all: the core's and the
# command line's tests under node, the case tables through the wasm
# titration-calc byte for byte against the native build (build-web/native),
# the command line's program tests against the wasm titration-calc,
# and the page in headless Chromium (tests/web).
#
# Usage: scripts/web.sh [build]   "build" only builds.
# Environment: WEB_SEED (20260311; the comma table takes the next seed) and
# WEB_LINES (60000 per table) choose the case tables, as in scripts/cross.sh.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
source scripts/lib/install-missing.sh

mode=${1:-test}
case $mode in
  test | build) ;;
  *) echo "usage: $0 [build]" >&2; exit 64 ;;
esac

packages=(cmake g++ make libgtest-dev emscripten nodejs python3 chromium chromium-driver
          python3-selenium)
install_missing "${packages[@]}"

# Emscripten's tools look for their node modules here when node is not
# Debian's own (NodeSource's, say).
export NODE_PATH=/usr/share/nodejs
out=$root/build-web
cases=$out/cases
mkdir -p "$cases"
started=$SECONDS
note() { echo "== $*"; }
source scripts/lib/same-as-native.sh

# The native build makes the reference titration-calc and the case tables;
# its program tests start the WebAssembly titration-calc under node instead
# of its own, through this wrapper.
wrapper=$out/titration-calc-node
mkdir -p "$out"
printf '#!/bin/sh\nexec node "%s" "$@"\n' "$out/wasm/app/titration-calc.js" >"$wrapper"
chmod +x "$wrapper"
note "native reference build"
cmake -S . -B "$out/native" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTITRATION_WINDOW=OFF \
  -DTITRATION_BUILD_BENCH=OFF -DTITRATION_WERROR=ON -DTITRATION_CALC_UNDER_TEST="$wrapper" \
  -DTITRATION_CALC_UNDER_TEST_READS_LOCALE=OFF >"$out/native-configure.log"
cmake --build "$out/native" -j2 --target titration-calc case_table cli_program_tests \
  >"$out/native-build.log"

note "WebAssembly build (emscripten $(emcc --version | sed -n '1s/.* \([0-9][0-9.]*\) .*/\1/p'))"
cmake -S . -B "$out/wasm" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchains/emscripten.cmake" \
  -DCMAKE_BUILD_TYPE=Release -DTITRATION_WINDOW=OFF -DTITRATION_BUILD_BENCH=OFF \
  -DTITRATION_WERROR=ON -DTITRATION_SITE_DIR="$out/site" >"$out/wasm-configure.log"
cmake --build "$out/wasm" -j2 >"$out/wasm-build.log"
note "the site, in $out/site:"
(cd "$out/site" && ls -l | tail -n +2 | awk '{ printf "  %9d  %s\n", $5, $9 }')
[[ $mode == build ]] && exit 0

note "core and command-line tests under node"
ctest --test-dir "$out/wasm" --output-on-failure -j2
note "the command line's program tests, starting the wasm titration-calc under node"
ctest --test-dir "$out/native" -R '^cli_program_tests$' --output-on-failure

seed=${WEB_SEED:-20260311}
lines=${WEB_LINES:-60000}
note "case tables: seeds $seed (point) and $((seed + 1)) (comma), $lines lines each"
declare -A mark_of=([point]=. [comma]=,)
declare -A seed_of=([point]=$seed [comma]=$((seed + 1)))
# run_batch NAME PROGRAM... : the table NAME through a program; the point
# table from a file, the comma table as a file from Windows on standard input.
run_batch() {
  local name=$1 who=$2 status=0
  shift 2
  if [[ $name == point ]]; then
    "$@" --batch --decimal-mark "${mark_of[$name]}" "$cases/$name.txt" \
      >"$cases/$who-$name.out" 2>"$cases/$who-$name.err" || status=$?
  else
    "$@" --batch --decimal-mark "${mark_of[$name]}" <"$cases/$name-windows.txt" \
      >"$cases/$who-$name.out" 2>"$cases/$who-$name.err" || status=$?
  fi
  echo "$status" >"$cases/$who-$name.status"
}
failed=0
for name in point comma; do
  "$out/native/tests/cross/case_table" "${seed_of[$name]}" "$lines" "${mark_of[$name]}" \
    >"$cases/$name.txt"
  { printf '\xEF\xBB\xBF'; sed 's/$/\r/' "$cases/$name.txt"; } >"$cases/$name-windows.txt"
  run_batch "$name" native "$out/native/app/titration-calc"
  t0=$SECONDS
  run_batch "$name" node node "$out/wasm/app/titration-calc.js"
  for part in out err status; do
    same_as_native node "the $name table's batch output ($part)" \
      "$cases/native-$name.$part" "$cases/node-$name.$part" || failed=1
  done
  echo "  $name: $(wc -l <"$cases/native-$name.out") result lines under node in" \
       "$((SECONDS - t0)) s, exit status $(cat "$cases/node-$name.status")"
done
((failed == 0)) || { echo "the wasm titration-calc under node differs from native" >&2; exit 1; }

note "the page in headless Chromium (tests/web/page_test.py)"
/usr/bin/python3 tests/web/page_test.py --site "$out/site" --cases "$cases"

note "web edition passed ($((SECONDS - started)) s)"
