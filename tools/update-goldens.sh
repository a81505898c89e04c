#!/bin/bash
# Writes the screens' golden images (tests/src/scenes/golden) anew from one build of the
# suite, then checks every built preset against them. Only after a change of look that is
# meant: look at each PNG before committing it.
#   tools/update-goldens.sh [BUILD_DIR]     (default build/dev)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/dev}
filter='ScreenGoldens.*'
TV_UPDATE_GOLDEN=1 "$build/tests/test_game" --gtest_filter="$filter" >/dev/null
echo "written: tests/src/scenes/golden/*.png"
for b in build/dev build/release; do
    if [ -x "$b/tests/test_game" ]; then
        echo "checking $b"
        "$b/tests/test_game" --gtest_filter="$filter" | tail -1
    fi
done
