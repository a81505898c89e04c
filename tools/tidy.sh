#!/usr/bin/env bash
# Runs clang-tidy (the repository's .clang-tidy) over our C++ sources, with the dev
# preset's compile commands (configured here if missing).
#   tools/tidy.sh              every tracked .cpp under engine/, src/ and app/
#   tools/tidy.sh FILE...      only the files given; a header is checked through the
#                              sources that include it when they are given too
set -euo pipefail
cd "$(dirname "$0")/.."
command -v clang-tidy >/dev/null || { echo "tidy: clang-tidy is not installed (tools/setup.sh)" >&2; exit 2; }
[ -f build/dev/compile_commands.json ] || cmake --preset dev >/dev/null
files=()
if [ $# -gt 0 ]; then
  for f in "$@"; do
    case "$f" in *.cpp) [ -f "$f" ] && files+=("$f") ;; esac
  done
else
  while IFS= read -r f; do files+=("$f"); done < <(git ls-files -- 'engine/*.cpp' 'src/*.cpp' 'app/*.cpp')
fi
[ ${#files[@]} -gt 0 ] || exit 0
# Warnings are errors (.clang-tidy); headers of our own folders are checked too.
clang-tidy -p build/dev --quiet "${files[@]}"
