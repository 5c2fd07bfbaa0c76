#!/usr/bin/env bash
# Installs what is missing, then builds every test with AddressSanitizer and
# UndefinedBehaviorSanitizer into build-asan/ and runs them with ctest. Any
# finding stops the process that made it (the build uses
# -fno-sanitize-recover=all) and is also written to build-asan/sanitizer-reports/,
# so a report from a child process whose exit status a test does not look at
# still fails the run. Extra CMake arguments pass through.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
root="$PWD"
reports="$root/build-asan/sanitizer-reports"

cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTITRATION_SANITIZE=ON \
  -DTITRATION_BUILD_BENCH=OFF "$@"
cmake --build build-asan -j2

rm -rf "$reports"
mkdir -p "$reports"
export ASAN_OPTIONS="log_path=$reports/asan:detect_leaks=1:detect_stack_use_after_return=1"
export UBSAN_OPTIONS="log_path=$reports/ubsan:print_stacktrace=1"
export LSAN_OPTIONS="suppressions=$root/tests/sanitizers/lsan.supp:print_suppressions=0"

status=0
ctest --test-dir build-asan --output-on-failure -j2 || status=$?

if compgen -G "$reports/*" >/dev/null; then
  echo "Sanitizer reports:" >&2
  for report in "$reports"/*; do
    echo "== $report" >&2
    cat "$report" >&2
  done
  status=1
fi
exit "$status"
