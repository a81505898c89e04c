#!/usr/bin/env bash
# Installs what is missing, builds the development preset (sanitizers) and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup.sh
cmake --preset dev
cmake --build --preset dev -j "$(nproc)"
ctest --preset dev
