#!/usr/bin/env bash
# Installs what is missing, builds the libFuzzer targets with clang into
# build-fuzz/ and runs each for a bounded time, starting from its seeds in
# tests/fuzz/corpus/<target>/ (never written to; what a run learns stays in
# build-fuzz/corpus/<target>/). Fails when any target finds an input that
# breaks it, hangs on one for more than 10 s, or runs out of memory; the input
# is kept in build-fuzz/artifacts/<target>/.
#
# Usage: scripts/fuzz.sh [seconds per target]   (or FUZZ_SECONDS; default 60)
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
seconds="${1:-${FUZZ_SECONDS:-60}}"

# Longest input per target: decimal texts long enough to overflow the
# extended range by their digits alone; a double and a mark; an operation
# with two 80-bit operands; several batch lines.
declare -A max_len=(
  [parse_decimal]=12000
  [format_general]=9
  [extended]=22
  [batch]=4096
)
targets=(parse_decimal format_general extended batch)

cmake -S . -B build-fuzz -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DTITRATION_FUZZ=ON -DBUILD_TESTING=OFF -DTITRATION_WINDOW=OFF -DTITRATION_BUILD_BENCH=OFF
cmake --build build-fuzz -j2 --target "${targets[@]/#/fuzz_}"

mkdir -p build-fuzz/logs
failed=()
summary=()
for target in "${targets[@]}"; do
  mkdir -p "build-fuzz/corpus/$target" "build-fuzz/artifacts/$target"
  log="build-fuzz/logs/$target.log"
  echo "== fuzz_$target for ${seconds} s"
  status=0
  "build-fuzz/tests/fuzz/fuzz_$target" \
    -max_total_time="$seconds" -timeout=10 -max_len="${max_len[$target]}" \
    -print_final_stats=1 -artifact_prefix="build-fuzz/artifacts/$target/" \
    "build-fuzz/corpus/$target" "tests/fuzz/corpus/$target" >"$log" 2>&1 || status=$?
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
  if ((status != 0)); then
    failed+=("$target")
    tail -n 40 "$log"
    summary+=("$target: FAILED (exit $status), see $log and build-fuzz/artifacts/$target/")
  else
    summary+=("$target: ${runs:-?} executions, no findings")
  fi
done

echo "== summary (${seconds} s per target)"
printf '  %s\n' "${summary[@]}"
if ((${#failed[@]})); then
  echo "fuzzing found problems in: ${failed[*]}" >&2
  exit 1
fi
