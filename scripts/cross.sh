#!/usr/bin/env bash
# Proves "same results everywhere": builds the core, the SQLite-free history
# library (the replicate statistics), their tests and titration-calc with
# Debian's cross compilers for aarch64 (128-bit long double), s390x
# (big-endian), i686 (32-bit, x87 long double) and 64-bit Windows
# (MinGW-w64), runs the tests under qemu-user and Wine, and runs one
# case table through every build's `titration-calc --batch`, whose output
# must be byte-identical to the native build's. The Windows build is also
# packed as the zip for Windows users, and the unpacked program is checked
# under Wine: exit statuses, the decimal comma of the regional settings, and
# batch files from Windows.
#
# Usage: scripts/cross.sh [TARGET...]   TARGET: aarch64 s390x i686 windows
#                                        (all four by default)
# Environment: CROSS_SEED (20260311; the comma table takes the next seed) and
# CROSS_LINES (60000 per table) choose the case tables.
#
# Everything lands in build-cross/: native/ (the reference), one build
# directory per target, cases/ (the tables and every output), and the zip in
# windows/. qemu is called explicitly (no binfmt needed); Wine runs in a
# fresh prefix under /tmp, without a display, removed at the end.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

scripts/install-deps.sh cross

all_targets=(aarch64 s390x i686 windows)
if (($#)); then targets=("$@"); else targets=("${all_targets[@]}"); fi
declare -A triple=([aarch64]=aarch64-linux-gnu [s390x]=s390x-linux-gnu
                   [i686]=i686-linux-gnu [windows]=x86_64-w64-mingw32)
declare -A qemu=([aarch64]=qemu-aarch64 [s390x]=qemu-s390x [i686]=qemu-i386)
for target in "${targets[@]}"; do
  [[ -n ${triple[$target]:-} ]] || { echo "unknown target '$target' (${all_targets[*]})" >&2; exit 64; }
done

out=$root/build-cross
cases=$out/cases
seed=${CROSS_SEED:-20260311}
lines=${CROSS_LINES:-60000}
mkdir -p "$out" "$cases"
started=$SECONDS
# The normal build's optimization without its debug information, which
# would only slow five builds down.
optimize="-O2 -DNDEBUG"
summary=()
failed=()

# ---------------------------------------------------------------- helpers

note() { echo "== $*"; }
problem() {  # TARGET WHAT
  echo "FAILED $1: $2" >&2
  [[ " ${failed[*]} " == *" $1 "* ]] || failed+=("$1")
  summary+=("$1: FAILED: $2")
}

# Runs a command, its output to a log; on failure shows the log's end.
logged() {  # LOG COMMAND...
  local log=$1
  shift
  if ! "$@" >"$log" 2>&1; then
    tail -n 40 "$log" >&2
    echo "(whole log: $log)" >&2
    return 1
  fi
}

source scripts/lib/same-as-native.sh

wine=/usr/lib/wine/wine64
wineserver=/usr/lib/wine/wineserver
wine_prefix=""
stop_wine() {
  if [[ -n $wine_prefix ]]; then
    WINEPREFIX=$wine_prefix "$wineserver" -k >/dev/null 2>&1 || true
    rm -rf "$wine_prefix"
    wine_prefix=""
  fi
}
trap stop_wine EXIT

# A fresh Wine prefix, without a display, quiet, with no Mono or Gecko
# installer asked for.
start_wine() {
  if [[ ! -x $wine ]]; then
    echo "Wine is not installed ($wine is missing; package wine64)" >&2
    return 1
  fi
  wine_prefix=$(mktemp -d /tmp/titration-wine.XXXXXX)
  export WINEPREFIX=$wine_prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
  unset DISPLAY WAYLAND_DISPLAY
  note "Wine: setting up a fresh prefix in $wine_prefix"
  if ! LANG=C.UTF-8 timeout 300 "$wine" wineboot -i >"$out/wineboot.log" 2>&1; then
    echo "Wine could not set up its prefix (wineboot -i failed or took over 300 s):" >&2
    tail -n 20 "$out/wineboot.log" >&2
    return 1
  fi
  timeout 120 "$wineserver" -w || true
  if [[ ! -d $wine_prefix/drive_c/windows/system32 ]]; then
    echo "Wine's prefix has no drive_c/windows/system32 after wineboot; see $out/wineboot.log" >&2
    return 1
  fi
}

# Z:\... for a Unix path, as Wine maps the root directory.
windows_path() { local p=${1//\//\\}; printf 'Z:%s' "$p"; }

# Runs a target's program: natively, under qemu with the target's libraries,
# or under Wine.
run_on() {  # TARGET PROGRAM ARGS...
  local target=$1
  shift
  case $target in
    native) "$@" ;;
    windows) "$wine" "$@" ;;
    *) "${qemu[$target]}" -L "/usr/${triple[$target]}" "$@" ;;
  esac
}

# ------------------------------------------------------------ native side

note "native reference build"
logged "$out/native-build.log" bash -c "
  cmake -S '$root' -B '$out/native' -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_FLAGS_RELWITHDEBINFO='$optimize' -DTITRATION_WINDOW=OFF \
    -DTITRATION_BUILD_BENCH=OFF -DTITRATION_WERROR=ON &&
  cmake --build '$out/native' -j2 --target titration-calc case_table"
native_calc=$out/native/app/titration-calc

# Two tables, one per decimal mark; each also as a file from Windows (a
# byte-order mark and CR LF line ends), which must give the same output.
note "case tables: seeds $seed (point) and $((seed + 1)) (comma), $lines lines each"
declare -A mark_of=([point]=. [comma]=,)
declare -A seed_of=([point]=$seed [comma]=$((seed + 1)))
for name in point comma; do
  "$out/native/tests/cross/case_table" "${seed_of[$name]}" "$lines" "${mark_of[$name]}" \
    >"$cases/$name.txt" 2>"$cases/$name.gen.log" &
done
wait
cat "$cases"/*.gen.log
for name in point comma; do
  { printf '\xEF\xBB\xBF'; sed 's/$/\r/' "$cases/$name.txt"; } >"$cases/$name-windows.txt"
  status=0
  "$native_calc" --batch --decimal-mark "${mark_of[$name]}" "$cases/$name.txt" \
    >"$cases/native-$name.out" 2>"$cases/native-$name.err" || status=$?
  echo "$status" >"$cases/native-$name.status"
  status=0
  "$native_calc" --batch --decimal-mark "${mark_of[$name]}" <"$cases/$name-windows.txt" \
    >"$cases/native-$name-windows.out" 2>"$cases/native-$name-windows.err" || status=$?
  echo "$status" >"$cases/native-$name-windows.status"
  for part in out err status; do
    same_as_native native "the batch output ($part) for the table with CR LF and a byte-order mark" \
      "$cases/native-$name.$part" "$cases/native-$name-windows.$part" ||
      problem native "a file from Windows reads differently from the same file with LF ends"
  done
  echo "  $name: $(wc -l <"$cases/native-$name.out") result lines," \
       "$(wc -l <"$cases/native-$name.err") complaints, exit status $(cat "$cases/native-$name.status")"
done

# ------------------------------------------------------------ the targets

# The case tables through one target's program: the point table from a
# file, the comma table as a file from Windows on standard input.
batch_on() {  # TARGET PROGRAM
  local target=$1 program=$2 name file status ok=0
  for name in point comma; do
    status=0
    if [[ $name == point ]]; then
      file=$cases/$name.txt
      [[ $target == windows ]] && file=$(windows_path "$file")
      run_on "$target" "$program" --batch --decimal-mark "${mark_of[$name]}" "$file" \
        >"$cases/$target-$name.out" 2>"$cases/$target-$name.err" || status=$?
    else
      run_on "$target" "$program" --batch --decimal-mark "${mark_of[$name]}" \
        <"$cases/$name-windows.txt" \
        >"$cases/$target-$name.out" 2>"$cases/$target-$name.err" || status=$?
    fi
    echo "$status" >"$cases/$target-$name.status"
    for part in out err status; do
      same_as_native "$target" "the $name table's batch output ($part)" \
        "$cases/native-$name.$part" "$cases/$target-$name.$part" || ok=1
    done
  done
  return $ok
}

# The Windows zip, unpacked, under Wine: what a user double-checks first.
windows_zip_checks() {
  local build=$1 ok=0
  logged "$build/cpack.log" cpack --config "$build/CPackConfig.cmake" -B "$build" || return 1
  local zip
  zip=$(ls "$build"/titration-calc-*-windows-x86_64.zip)
  cp "$zip" "$out/"
  local unpacked=$out/windows-unpacked
  rm -rf "$unpacked"
  mkdir -p "$unpacked"
  unzip -q "$zip" -d "$unpacked"
  local dir
  dir=$(echo "$unpacked"/titration-calc-*)
  echo "  zip: $(basename "$zip"): $(cd "$dir" && echo *)"
  for f in titration-calc.exe titration-calc.txt LICENSE.txt; do
    [[ -s $dir/$f ]] || { echo "the zip has no $f" >&2; ok=1; }
  done
  grep -q "EXIT STATUS" "$dir/titration-calc.txt" || { echo "the manual text has no EXIT STATUS" >&2; ok=1; }
  grep -q $'\b' "$dir/titration-calc.txt" && { echo "the manual text has overstrikes" >&2; ok=1; }
  grep -q "Copyright (c) 2026 Titration calculator maintainers" "$dir/LICENSE.txt" ||
    { echo "LICENSE.txt has no copyright line" >&2; ok=1; }
  # Only DLLs that come with Windows itself.
  local dlls
  dlls=$(x86_64-w64-mingw32-objdump -p "$dir/titration-calc.exe" | sed -n 's/^\s*DLL Name: //p' | tr '\n' ' ')
  echo "  titration-calc.exe imports: $dlls"
  if grep -qiE 'lib[a-z0-9_+-]*\.dll|pthread|gcc|stdc' <<<"$dlls"; then
    echo "titration-calc.exe needs DLLs that Windows lacks: $dlls" >&2
    ok=1
  fi

  local exe=$dir/titration-calc.exe scratch=$out/windows-scratch
  rm -rf "$scratch"
  mkdir -p "$scratch"
  # expect WHAT LANG STATUS STDOUT STDERR ARGS...
  expect() {
    local what=$1 lang=$2 want_status=$3 want_out=$4 want_err=$5
    shift 5
    local status=0
    LANG=$lang "$wine" "$exe" "$@" >"$scratch/out" 2>"$scratch/err" || status=$?
    local got_out got_err
    got_out=$(cat "$scratch/out")
    got_err=$(cat "$scratch/err")
    if [[ $status != "$want_status" || $got_out != "$want_out" ||
          ( $want_err != "*" && $got_err != "$want_err" ) ]]; then
      echo "unpacked titration-calc.exe, $what (LANG=$lang, arguments: $*):" >&2
      echo "  exit status $status, wanted $want_status" >&2
      echo "  output '$got_out', wanted '$want_out'" >&2
      echo "  errors '$got_err', wanted '$want_err'" >&2
      ok=1
    else
      echo "  ok: $what"
    fi
  }
  expect "a content" C.UTF-8 0 "15.2%" "" Eu 0.5 10 10
  expect "Error" C.UTF-8 1 "Error" "" Eu 0 10 10
  expect "a reported error" C.UTF-8 2 "" "'abc' is not a valid floating point value." Eu abc 10 10
  expect "wrong usage" C.UTF-8 64 "" "*" --no-such-option
  expect "a missing batch file" C.UTF-8 66 "" "*" --batch 'Z:\no\such\file.txt'
  expect "the version" C.UTF-8 0 "titration-calc $(sed -n 's/^project(titration VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")" "" --version
  # The user's regional settings, as Wine derives them from a German locale.
  expect "the comma of a German locale" de_DE.UTF-8 0 "15,2%" "" Eu 0,5 10 10
  expect "a point under a German locale" de_DE.UTF-8 2 "" "'0.5' is not a valid floating point value." Eu 0.5 10 10
  expect "--decimal-mark over the locale" de_DE.UTF-8 0 "15.2%" "" --decimal-mark . Eu 0.5 10 10
  # A batch file from Windows: byte-order mark, CR LF, the user's comma.
  printf '\xEF\xBB\xBF# element;mass;edta;vx\r\nEu;0,5;10;10\r\nSr;0,25;12,5;20\r\n' >"$scratch/series.txt"
  expect "a batch file from Windows" de_DE.UTF-8 0 $'Eu\t0,5\t10\t10\t15,2%\nSr\t0,25\t12,5\t20\t10,95%' "" \
    --batch "$(windows_path "$scratch/series.txt")"
  printf 'Eu;0,5;10;10\r\nEu;0;10;10\r\n' >"$scratch/error.txt"
  expect "a batch with an Error line" de_DE.UTF-8 1 $'Eu\t0,5\t10\t10\t15,2%\nEu\t0\t10\t10\tError' "" \
    --batch "$(windows_path "$scratch/error.txt")"
  # The decimal symbol set in the regional settings themselves (the
  # registry), over an English locale: one character is taken, two are not.
  local key='HKCU\Control Panel\International'
  LANG=C.UTF-8 "$wine" reg add "$key" /v sDecimal /t REG_SZ /d ',' /f >/dev/null 2>&1
  expect "a comma set in the regional settings" C.UTF-8 0 "15,2%" "" Eu 0,5 10 10
  LANG=C.UTF-8 "$wine" reg add "$key" /v sDecimal /t REG_SZ /d ',,' /f >/dev/null 2>&1
  expect "a two-character decimal symbol gives the point" C.UTF-8 0 "15.2%" "" Eu 0.5 10 10
  LANG=C.UTF-8 "$wine" reg add "$key" /v sDecimal /t REG_SZ /d '.' /f >/dev/null 2>&1
  return $ok
}

for target in "${targets[@]}"; do
  t0=$SECONDS
  build=$out/$target
  note "$target: build (${triple[$target]})"
  if ! logged "$out/$target-build.log" bash -c "
      cmake -S '$root' -B '$build' -DCMAKE_TOOLCHAIN_FILE='$root/cmake/toolchains/${triple[$target]}.cmake' \
        -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO='$optimize' \
        -DTITRATION_WINDOW=OFF -DTITRATION_WERROR=ON &&
      cmake --build '$build' -j2"; then
    problem "$target" "the build failed"
    continue
  fi
  t_build=$((SECONDS - t0))
  exe=$build/app/titration-calc
  if [[ $target == windows ]]; then
    exe=$exe.exe
    stop_wine
    if ! start_wine; then
      problem "$target" "Wine could not start"
      continue
    fi
  fi

  note "$target: core, history and command-line tests"
  t1=$SECONDS
  tests_ok=true
  if ! ctest --test-dir "$build" --output-on-failure -j2 --timeout 1200 >"$out/$target-tests.log" 2>&1; then
    # The failing programs and tests with their first failure messages.
    grep -E -A4 '\*\*\*(Failed|Exception|Timeout)|Failure$' "$out/$target-tests.log" | head -n 60 >&2 || true
    grep -E '^\[  FAILED  \] [A-Za-z]' "$out/$target-tests.log" | sort -u | head -n 30 >&2 || true
    tests_ok=false
  fi
  grep -E "tests passed|tests failed" "$out/$target-tests.log" | sed 's/^/  /' || true
  # The differential test compares with the x87 only where long double is the
  # x87 format; it says so when it skips.
  if [[ $target == aarch64 || $target == s390x ]]; then
    run_on "$target" "$build/tests/core/extended_differential_test" 2>&1 |
      grep -m1 "long double is not the x87" | sed "s/^/  differential: skipped: /" || true
  fi
  t_tests=$((SECONDS - t1))

  note "$target: the case tables through titration-calc --batch"
  t2=$SECONDS
  batch_ok=true
  batch_on "$target" "$exe" || batch_ok=false
  t_batch=$((SECONDS - t2))

  zip_ok=true
  if [[ $target == windows ]]; then
    note "windows: the zip for Windows users, unpacked and run under Wine"
    windows_zip_checks "$build" || zip_ok=false
    stop_wine
  fi

  if $tests_ok && $batch_ok && $zip_ok; then
    summary+=("$target: tests passed; batch output identical to native; build ${t_build}s, tests ${t_tests}s, batch ${t_batch}s")
  else
    $tests_ok || problem "$target" "tests failed (see $out/$target-tests.log)"
    $batch_ok || problem "$target" "batch output differs from the native build's"
    $zip_ok || problem "$target" "the Windows zip's checks failed"
  fi
done

note "cross summary ($((SECONDS - started)) s)"
printf '  %s\n' "${summary[@]}"
if ((${#failed[@]})); then
  echo "cross builds failed: ${failed[*]}" >&2
  exit 1
fi
echo "all cross targets agree with the native build"
