#!/usr/bin/env bash
# Builds the fuzz targets (preset "fuzz": clang, libFuzzer, ASan, UBSan) and runs each on
# its seed corpus for a while. CI runs `tools/fuzz.sh --seconds 20`; longer runs by hand:
#   tools/fuzz.sh --seconds 3600 --target nrbf_reader
# Inputs that reach new code are kept in build/fuzz/corpus/<target> and the next run
# starts from them. A crash, leak, timeout or memory blow-up is saved under
# build/fuzz/crashes/<target>/ and the script fails naming the file; replay it with
#   build/fuzz/fuzz/fuzz_<target> <file>
set -euo pipefail
cd "$(dirname "$0")/.."

all_targets=(nrbf_reader save_files cloud_json remote_settings tuning track_content audio_recipes
    command_line translation_tables placeholders translator_config)
seconds=20
jobs=4
build=1
targets=()

usage() {
    sed -n '2,9p' "$0" | sed 's/^# \{0,1\}//'
    echo "options: --seconds N (per target, default 20), --target NAME (repeatable),"
    echo "         -j N (build jobs, default 4), --no-build, --list"
}

while [ $# -gt 0 ]; do
    case "$1" in
        --seconds) seconds="${2:-}"; shift 2 ;;
        --target) targets+=("${2:-}"); shift 2 ;;
        -j) jobs="${2:-}"; shift 2 ;;
        --no-build) build=0; shift ;;
        --list) printf '%s\n' "${all_targets[@]}"; exit 0 ;;
        --help|-h) usage; exit 0 ;;
        *) echo "fuzz.sh: unknown option '$1'" >&2; usage >&2; exit 2 ;;
    esac
done
if ! [[ "$seconds" =~ ^[1-9][0-9]{0,5}$ ]]; then
    echo "fuzz.sh: --seconds needs a whole number from 1 to 999999, not '$seconds'" >&2
    exit 2
fi
if ! [[ "$jobs" =~ ^[1-9][0-9]{0,2}$ ]]; then
    echo "fuzz.sh: -j needs a whole number from 1 to 999, not '$jobs'" >&2
    exit 2
fi
[ ${#targets[@]} -eq 0 ] && targets=("${all_targets[@]}")
for t in "${targets[@]}"; do
    if ! printf '%s\n' "${all_targets[@]}" | grep -qx -- "$t"; then
        echo "fuzz.sh: no fuzz target '$t' (--list shows them)" >&2
        exit 2
    fi
done

# The tokens each target's mutator may splice in; the quoted names of its seeds are added.
dicts_of() {
    case "$1" in
        nrbf_reader) echo "nrbf saves" ;;
        save_files) echo "nrbf saves json parts" ;;
        cloud_json) echo "json saves" ;;
        remote_settings) echo "json parts" ;;
        command_line) echo "options" ;;
        translation_tables | placeholders) echo "translation parts" ;;
        *) echo "json" ;;
    esac
}

if [ "$build" -eq 1 ]; then
    tools/setup.sh --fuzz
    cmake --preset fuzz >/dev/null
    cmake --build --preset fuzz -j "$jobs"
fi

out=build/fuzz
failed=()
summary=()
for t in "${targets[@]}"; do
    exe="$out/fuzz/fuzz_$t"
    seeds="fuzz/corpus/$t"
    corpus="$out/corpus/$t"
    crashes="$out/crashes/$t"
    log="$out/logs/$t.log"
    dict="$out/dict/$t.dict"
    mkdir -p "$corpus" "$crashes" "$(dirname "$log")" "$(dirname "$dict")"
    {
        for d in $(dicts_of "$t"); do cat "fuzz/dict/$d.dict"; done
        grep -aoh '"[A-Za-z_][A-Za-z0-9_]*"' "$seeds"/* 2>/dev/null | sort -u || true
    } >"$dict"
    marker="$out/logs/$t.started"
    touch "$marker"
    start=$(date +%s)
    status=0
    # The cap covers loading the corpus as well as the fuzzing itself.
    timeout --kill-after=10 $((seconds * 2 + 120)) \
        "$exe" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=1536 \
        -dict="$dict" -artifact_prefix="$crashes/" -print_final_stats=1 \
        "$corpus" "$seeds" >"$log" 2>&1 || status=$?
    took=$(( $(date +%s) - start ))
    runs=$(grep -ao 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' || echo "?")
    if [ "$status" -eq 0 ]; then
        summary+=("$(printf '%-20s ok      %4ss  %10s runs' "$t" "$took" "$runs")")
    else
        failed+=("$t")
        summary+=("$(printf '%-20s FAILED  %4ss  (exit %s)' "$t" "$took" "$status")")
        echo "---- fuzz_$t failed (exit $status); the end of $log:" >&2
        tail -n 40 "$log" >&2
        find "$crashes" -type f -newer "$marker" | sed "s|^|saved input: |" >&2
    fi
done
printf '%s\n' "${summary[@]}"
if [ ${#failed[@]} -gt 0 ]; then
    echo "fuzz.sh: ${#failed[@]} target(s) failed: ${failed[*]}" >&2
    exit 1
fi
