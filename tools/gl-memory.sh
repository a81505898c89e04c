#!/usr/bin/env bash
# Resident memory of the game with GL against the driver's own floor: the release build's
# bot (offscreen, 540 x 960, a fresh data folder each run, so the first run's checks are
# in it) and a bare GL 3.3 program (tools/glfloor) that only clears and swaps, each run
# N times; prints the medians of their peak RSS and the difference, the game's share.
#   tools/gl-memory.sh [--runs 3] [--frames 1500] [--quality low|medium|high] [--no-build]
set -euo pipefail
cd "$(dirname "$0")/.."

runs=3
frames=1500
quality=()
build=1
whole() { [[ "$2" =~ ^[0-9]{1,6}$ && "$2" -gt 0 ]] || { echo "gl-memory.sh: $1 needs a whole number above 0, not '$2'" >&2; exit 2; }; }
while [ $# -gt 0 ]; do
    case "$1" in
        --runs) whole "$1" "${2:-}"; runs="$2"; shift 2 ;;
        --frames) whole "$1" "${2:-}"; frames="$2"; shift 2 ;;
        --quality)
            case "${2:-}" in low|medium|high) quality=(--quality "$2") ;;
                *) echo "gl-memory.sh: --quality is low, medium or high, not '${2:-}'" >&2; exit 2 ;; esac
            shift 2 ;;
        --no-build) build=0; shift ;;
        --help|-h) sed -n '2,6p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
        *) echo "gl-memory.sh: unknown option '$1'" >&2; exit 2 ;;
    esac
done
command -v /usr/bin/time >/dev/null || { echo "gl-memory.sh: needs /usr/bin/time (Debian's time)" >&2; exit 2; }

if [ "$build" -eq 1 ]; then
    cmake --preset release >/dev/null
    cmake --build --preset release -j 4 --target tessvane
fi
game=build/release/app/tessvane
floor=build/release/tools/gl-floor
[ -x "$game" ] || { echo "gl-memory.sh: no $game (build the release preset)" >&2; exit 2; }
mkdir -p "$(dirname "$floor")"
if [ ! -x "$floor" ] || [ tools/glfloor/Floor.cpp -nt "$floor" ]; then
    # shellcheck disable=SC2046
    c++ -O2 -std=c++20 tools/glfloor/Floor.cpp -o "$floor" $(sdl2-config --cflags --libs) -lGL
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export SDL_VIDEODRIVER=offscreen
# Peak RSS in KiB of one run of the command.
peak() {
    /usr/bin/time -o "$work/time" -f "%M" "$@" >/dev/null 2>"$work/err" ||
        { echo "gl-memory.sh: failed: $* ($(tail -1 "$work/err"))" >&2; exit 1; }
    tail -1 "$work/time"
}
median() { printf "%s\n" "$@" | sort -n | awk '{v[NR]=$1} END {print v[int((NR+1)/2)]}'; }

gameRuns=()
floorRuns=()
for i in $(seq "$runs"); do
    rm -rf "$work/data"
    gameRuns+=("$(peak "$game" --autoplay --frames "$frames" --data-dir "$work/data" "${quality[@]}")")
    floorRuns+=("$(peak "$floor" "$frames")")
done
g=$(median "${gameRuns[@]}")
f=$(median "${floorRuns[@]}")
mb() { awk -v k="$1" 'BEGIN {printf "%.1f MB", k / 1024}'; }
echo "game  $(mb "$g") (runs: ${gameRuns[*]} KiB)"
echo "floor $(mb "$f") (runs: ${floorRuns[*]} KiB)"
echo "beyond the floor: $(mb $((g - f)))"
