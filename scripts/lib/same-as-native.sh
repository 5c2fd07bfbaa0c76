# Sourced by the scripts that compare another build's output with the
# native build's: scripts/cross.sh and scripts/web.sh.

# Byte comparison with the native output; a difference prints the first
# lines that differ, with their line numbers.
same_as_native() {  # TARGET WHAT NATIVE_FILE TARGET_FILE
  local target=$1 what=$2 native=$3 actual=$4
  cmp -s "$native" "$actual" && return 0
  echo "$target: $what differs from the native build's; the first differing lines:" >&2
  awk -v target="$target" '
    NR == FNR { native[FNR] = $0; lines = FNR; next }
    !(FNR in native) || native[FNR] != $0 {
      if (shown++ < 10) {
        printf "  line %d\n    native: %s\n    %s: %s\n", FNR,
          (FNR in native ? native[FNR] : "(no such line)"), target, $0
      }
    }
    { last = FNR }
    END {
      if (last < lines && shown < 10) {
        printf "  line %d\n    native: %s\n    %s: (its output ends before)\n",
          last + 1, native[last + 1], target
      }
    }' "$native" "$actual" | cut -c 1-240 >&2 || true
  return 1
}
