#!/usr/bin/env bash
# Builds the browser version (the web preset) and serves it on localhost: open the address it
# prints, on this machine or a phone that reaches it through a tunnel. PORT picks the port.
#   tools/web.sh --test   runs the browser tests instead (headless chromium; they compare
#                         with the native release build, which they build too).
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=${JOBS:-$(nproc)}
tools/web-setup.sh
export NODE_PATH=/usr/share/nodejs
cmake --preset web >/dev/null
cmake --build --preset web -j "$jobs"
if [ "${1:-}" = "--test" ]; then
  tools/setup.sh
  cmake --preset release >/dev/null
  cmake --build --preset release -j "$jobs" --target tessvane
  NODE_PATH="$(pwd)/build/web-deps/node/node_modules" exec node --test --test-concurrency=1 web/tests/
fi
exec node web/serve.js "${PORT:-8080}" build/web/site
