#!/usr/bin/env bash
# Formats our C++ sources with the repository's .clang-format.
#   tools/format.sh                 format every tracked source in place
#   tools/format.sh --check         change nothing; list the files that differ (exit 1 if any)
#   tools/format.sh [--check] FILE  only the files given (those that are not C++ are skipped)
set -euo pipefail
cd "$(dirname "$0")/.."
check=0
if [ "${1:-}" = "--check" ]; then
  check=1
  shift
fi
command -v clang-format >/dev/null || { echo "format: clang-format is not installed (tools/setup.sh)" >&2; exit 2; }
files=()
if [ $# -gt 0 ]; then
  for f in "$@"; do
    case "$f" in *.h|*.cpp) [ -f "$f" ] && files+=("$f") ;; esac
  done
else
  while IFS= read -r f; do files+=("$f"); done < <(git ls-files -- '*.h' '*.cpp')
fi
[ ${#files[@]} -gt 0 ] || exit 0
if [ $check -eq 0 ]; then
  clang-format -i -- "${files[@]}"
  exit 0
fi
bad=()
for f in "${files[@]}"; do
  clang-format --dry-run --Werror -- "$f" >/dev/null 2>&1 || bad+=("$f")
done
if [ ${#bad[@]} -gt 0 ]; then
  echo "format: these files are not clang-formatted (run tools/format.sh):" >&2
  printf '  %s\n' "${bad[@]}" >&2
  exit 1
fi
echo "format: ${#files[@]} files clean"
