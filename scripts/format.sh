#!/usr/bin/env bash
# Runs clang-format with the repository's .clang-format over the C++ sources
# that git tracks, and nothing else: clang-format reads any other file as
# C++ too, and mangles CMake files and scripts (comments and indentation).
# Usage: scripts/format.sh [--check] [FILE...]
#   With files, only those of them that are C++ sources; without, all.
#   --check changes nothing and ends with 1 when a file needs formatting.
set -euo pipefail
cd "$(dirname "$0")/.."
mode=(-i)
if [[ ${1:-} == --check ]]; then
  mode=(--dry-run -Werror)
  shift
fi
command -v clang-format >/dev/null || { echo "clang-format is not installed" >&2; exit 1; }
is_cpp() { [[ $1 =~ \.(cpp|h)$ ]]; }
files=()
if [[ $# -gt 0 ]]; then
  for file in "$@"; do
    if is_cpp "$file"; then files+=("$file"); else echo "not a C++ source, left alone: $file" >&2; fi
  done
else
  while IFS= read -r file; do files+=("$file"); done < <(git ls-files '*.cpp' '*.h')
fi
[[ ${#files[@]} -eq 0 ]] && exit 0
clang-format --style=file "${mode[@]}" "${files[@]}"
