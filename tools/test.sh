#!/usr/bin/env bash
# Installs what is missing, then builds both presets and runs the whole suite in each:
# dev (debug, sanitizers, development logs) and release (optimised, production, no logs).
# Each step's time is printed at the end. Options: -j N (default: every core),
# --preset dev|release (only that one).
set -euo pipefail
cd "$(dirname "$0")/.."

jobs="$(nproc)"
presets=(dev release)
while [ $# -gt 0 ]; do
    case "$1" in
        -j) jobs="${2:?-j needs a number}"; shift 2 ;;
        --preset) presets=("${2:?--preset needs dev or release}"); shift 2 ;;
        *) echo "tools/test.sh: unknown option $1" >&2; exit 2 ;;
    esac
done

tools/setup.sh
tools/format.sh --check

times=()
step() {
    local name="$1" start=$SECONDS
    shift
    "$@"
    times+=("$(printf '%-28s %5d s' "$name" $((SECONDS - start)))")
}

for preset in "${presets[@]}"; do
    step "$preset: configure" cmake --preset "$preset"
    step "$preset: build" cmake --build --preset "$preset" -j "$jobs"
    step "$preset: ctest" ctest --test-dir "build/$preset" -j "$jobs" --output-on-failure \
        --no-tests=error --timeout 300
    if [ "$preset" = release ]; then
        # Every test binary once more in one process: a test that leans on what an earlier
        # one left (a process-wide service, memory freed and handed out again) fails only
        # there, and the optimised allocator reuses addresses where the sanitizer's does not.
        one_process() {
            local binary log
            for binary in build/release/tests/test_*; do
                [ -x "$binary" ] && [ -f "$binary" ] || continue
                log="build/release/Testing/$(basename "$binary")-one-process.log"
                if ! "$binary" --gtest_brief=1 >"$log" 2>&1; then
                    cat "$log" >&2
                    echo "tools/test.sh: $binary failed in one process" >&2
                    return 1
                fi
            done
        }
        step "release: one process each" one_process
    fi
done

printf '%s\n' "${times[@]}"
