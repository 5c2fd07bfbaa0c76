#!/usr/bin/env bash
# Sets everything up and runs every test: the normal build with warnings as
# errors, the same tests under AddressSanitizer and UndefinedBehaviorSanitizer,
# each fuzzer for a bounded time (FUZZ_SECONDS, default 60), the web edition
# (WebAssembly under node and the page in headless Chromium), then the cross
# builds for aarch64, s390x, i686 and Windows under qemu-user and Wine.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh cross
scripts/build.sh -DTITRATION_WERROR=ON
ctest --test-dir build --output-on-failure -j2
scripts/sanitize.sh -DTITRATION_WERROR=ON
scripts/fuzz.sh "${FUZZ_SECONDS:-60}"
scripts/web.sh
scripts/cross.sh
