#!/usr/bin/env bash
# Sets everything up and runs every test: the normal build with warnings as
# errors, the same tests under AddressSanitizer and UndefinedBehaviorSanitizer,
# then each fuzzer for a bounded time (FUZZ_SECONDS, default 60).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh -DTITRATION_WERROR=ON
ctest --test-dir build --output-on-failure -j2
scripts/sanitize.sh -DTITRATION_WERROR=ON
scripts/fuzz.sh "${FUZZ_SECONDS:-60}"
