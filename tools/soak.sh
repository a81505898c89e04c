#!/usr/bin/env bash
# Soak of the bot: one release process plays hundreds of runs while its resident memory
# is sampled. After warm-up the memory must stay flat. Takes minutes, so not part of CI.
#   tools/soak.sh [--runs 500] [--warmup 50] [--seed 1] [--interval 0.5]
#                 [--tolerance-kib 4096] [--no-build]
# Prints a sample per interval (seconds, runs ended so far, RSS in KiB), then the RSS at
# the end of warm-up, at the end and its peak after warm-up; fails when the end is more
# than the tolerance above the end of warm-up, or the game failed.
set -euo pipefail
cd "$(dirname "$0")/.."

runs=500
warmup=50
seed=1
interval=0.5
tolerance=4096
build=1
whole() { [[ "$2" =~ ^[0-9]{1,5}$ ]] || { echo "soak.sh: $1 needs a whole number, not '$2'" >&2; exit 2; }; }
number() { [[ "$2" =~ ^[0-9]{1,3}(\.[0-9]{1,3})?$ ]] || { echo "soak.sh: $1 needs a number, not '$2'" >&2; exit 2; }; }
while [ $# -gt 0 ]; do
    case "$1" in
        --runs) whole "$1" "${2:-}"; runs="$2"; shift 2 ;;
        --warmup) whole "$1" "${2:-}"; warmup="$2"; shift 2 ;;
        --seed) whole "$1" "${2:-}"; seed="$2"; shift 2 ;;
        --interval) number "$1" "${2:-}"; interval="$2"; shift 2 ;;
        --tolerance-kib) whole "$1" "${2:-}"; tolerance="$2"; shift 2 ;;
        --no-build) build=0; shift ;;
        --help|-h) sed -n '2,8p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
        *) echo "soak.sh: unknown option '$1'" >&2; exit 2 ;;
    esac
done
if [ "$warmup" -ge "$runs" ]; then
    echo "soak.sh: --warmup ($warmup) must be below --runs ($runs)" >&2
    exit 2
fi

if [ "$build" -eq 1 ]; then
    cmake --preset release >/dev/null
    cmake --build --preset release -j 4 --target tessvane
fi

data=$(mktemp -d "${TMPDIR:-/tmp}/tessvane-soak.XXXXXX")
out="$data.summary"
trap 'rm -rf "$data" "$out"' EXIT

# Frames enough for five minutes of game time per run (at most what the game takes):
# the runs, not the frames, end it.
frames=$((runs * 18000 > 100000000 ? 100000000 : runs * 18000))
build/release/app/tessvane --headless --autoplay --runs "$runs" --frames "$frames" \
    --seed "$seed" --data-dir "$data" >"$out" 2>/dev/null &
pid=$!

# Runs ended so far: the progress file's DeathsCount, its last member, just before the
# message-end byte.
runs_ended() {
    local f="$data/playerData.dat" size
    [ -f "$f" ] || { echo 0; return; }
    size=$(stat -c %s "$f")
    od -An -t d4 -j $((size - 5)) -N 4 "$f" 2>/dev/null | tr -d ' ' || echo 0
}

start=$(date +%s.%N)
elapsed() { awk -v s="$start" -v n="$(date +%s.%N)" 'BEGIN { printf "%.1f", n - s }'; }
warm_rss=""
peak=0
last=0
echo "seconds runs rss_kib"
while kill -0 "$pid" 2>/dev/null; do
    rss=$(awk '/^VmRSS:/ { print $2 }' "/proc/$pid/status" 2>/dev/null || true)
    [ -n "$rss" ] || break
    n=$(runs_ended)
    echo "$(elapsed) $n $rss"
    if [ "$n" -ge "$warmup" ]; then
        [ -n "$warm_rss" ] || warm_rss=$rss
        [ "$rss" -gt "$peak" ] && peak=$rss
        last=$rss
    fi
    sleep "$interval"
done
status=0
wait "$pid" || status=$?
seconds=$(elapsed)
played=$(grep -o '"runs":\[[^]]*\]' "$out" | grep -o '"points"' | wc -l || true)

echo "runs asked $runs, in the summary $played, in the saved death count $(runs_ended);" \
    "${seconds%.*} s (exit $status)"
if [ -z "$warm_rss" ]; then
    echo "soak.sh: the game ended before the warm-up was over" >&2
    exit 1
fi
echo "RSS KiB: end of warm-up (run $warmup) $warm_rss, end $last, peak after warm-up $peak," \
    "growth $((last - warm_rss))"
if [ "$status" -ne 0 ]; then
    echo "soak.sh: the game failed" >&2
    exit 1
fi
if [ $((last - warm_rss)) -gt "$tolerance" ]; then
    echo "soak.sh: resident memory grew by $((last - warm_rss)) KiB after warm-up" >&2
    exit 1
fi
