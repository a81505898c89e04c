#!/usr/bin/env bash
# Installs what is missing, builds the release preset and plays: a window where there is
# a display, otherwise a headless demo run with a bot. Extra arguments go to the game.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup.sh
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)"
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec build/release/app/tessvane "$@"
else
  echo "No display: running a headless demo (add a display to play in a window)."
  exec build/release/app/tessvane --headless --autoplay --frames 3600 "$@"
fi
