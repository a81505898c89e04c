#!/usr/bin/env bash
# Installs what the browser build and its tests need on Debian 12 and builds SDL2 and Bullet
# for WebAssembly from Debian's own sources (emscripten's ports would download them).
# Everything built lands in build/web-deps; safe to run again: finished steps are skipped.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
deps="$root/build/web-deps"
prefix="$deps/prefix"
jobs=${JOBS:-$(nproc)}

sudo_cmd=""
[ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"

# apt-get source needs the source lists next to the binary ones.
update=0
for f in /etc/apt/sources.list.d/*.sources; do
  [ -e "$f" ] || continue
  if grep -q '^Types: deb$' "$f"; then
    $sudo_cmd sed -i 's/^Types: deb$/Types: deb deb-src/' "$f"
    update=1
  fi
done

# The native build's packages first: the same headers and fonts go into the browser build,
# and the browser tests compare with the native program.
tools/setup.sh
packages=(emscripten chromium dpkg-dev)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ] || [ "$update" = 1 ]; then
  $sudo_cmd apt-get update
fi
if [ ${#missing[@]} -gt 0 ]; then
  DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y --no-install-recommends "${missing[@]}"
fi

# Debian's emscripten finds its JavaScript helpers through NODE_PATH.
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
mkdir -p "$deps/src" "$prefix/include"

fetch() {  # fetch <source package> <unpacked folder glob>
  local dir
  dir=$(find "$deps/src" -maxdepth 1 -type d -name "$2" | head -n 1)
  if [ -z "$dir" ]; then
    (cd "$deps/src" && apt-get source -qq "$1" >/dev/null)
    dir=$(find "$deps/src" -maxdepth 1 -type d -name "$2" | head -n 1)
  fi
  echo "$dir"
}

if [ ! -e "$prefix/lib/libSDL2.a" ]; then
  src=$(fetch libsdl2 'libsdl2-*')
  # No threads: the browser build runs on the page's main thread only.
  emcmake cmake -S "$src" -B "$deps/sdl2" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF \
    -DSDL_THREADS=OFF >"$deps/sdl2.log"
  cmake --build "$deps/sdl2" -j "$jobs" >>"$deps/sdl2.log"
  cmake --install "$deps/sdl2" >>"$deps/sdl2.log"
fi

if [ ! -e "$prefix/lib/libBulletDynamics.a" ]; then
  src=$(fetch bullet 'bullet-*')
  # Single precision, as the native build's `bullet` package; the libraries only.
  emcmake cmake -S "$src" -B "$deps/bullet" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DBUILD_SHARED_LIBS=OFF -DUSE_DOUBLE_PRECISION=OFF \
    -DBUILD_BULLET2_DEMOS=OFF -DBUILD_CPU_DEMOS=OFF -DBUILD_OPENGL3_DEMOS=OFF -DBUILD_EXTRAS=OFF \
    -DBUILD_UNIT_TESTS=OFF -DBUILD_PYBULLET=OFF -DBUILD_BULLET3=OFF -DBUILD_ENET=OFF \
    -DBUILD_CLSOCKET=OFF -DINSTALL_LIBS=ON >"$deps/bullet.log"
  cmake --build "$deps/bullet" -j "$jobs" --target LinearMath BulletCollision BulletDynamics \
    >>"$deps/bullet.log"
  mkdir -p "$prefix/lib" "$prefix/include/bullet"
  cp "$deps/bullet/src/LinearMath/libLinearMath.a" "$deps/bullet/src/BulletCollision/libBulletCollision.a" \
    "$deps/bullet/src/BulletDynamics/libBulletDynamics.a" "$prefix/lib/"
  (cd "$src/src" && find . -name '*.h' -exec cp --parents {} "$prefix/include/bullet/" \;)
fi

# Header-only libraries come from the system, one folder each (never all of /usr/include,
# whose C library headers are not the browser's).
for lib in glm nlohmann stb; do
  [ -e "$prefix/include/$lib" ] || ln -s "/usr/include/$lib" "$prefix/include/$lib"
done

# The browser tests' driver, pinned by its lockfile; installed, and npm's cache kept, inside
# the build folder like everything else made here.
node="$deps/node"
if ! cmp -s web/tests/package-lock.json "$node/package-lock.json" ||
  [ ! -d "$node/node_modules/puppeteer-core" ]; then
  rm -rf "$node"
  mkdir -p "$node"
  cp web/tests/package.json web/tests/package-lock.json "$node/"
  (cd "$node" && npm_config_cache="$deps/npm-cache" PUPPETEER_SKIP_DOWNLOAD=1 \
    npm ci --no-audit --no-fund --loglevel=error)
fi
