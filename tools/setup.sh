#!/usr/bin/env bash
# Installs what building, testing and playing need on Debian 12. Safe to run again.
# With --fuzz, also what the fuzz targets need.
set -euo pipefail
packages=(
  build-essential cmake ninja-build pkg-config git
  libsdl2-dev libepoxy-dev libbullet-dev libglm-dev nlohmann-json3-dev libstb-dev fonts-dejavu-core fonts-droid-fallback fonts-nanum
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  libegl-dev libgl1-mesa-dri libegl-mesa0 xvfb xauth clang-format clang-tidy
)
# --fuzz: what tools/fuzz.sh needs besides (clang and its libFuzzer runtime).
[ "${1:-}" = "--fuzz" ] && packages+=(clang libclang-rt-14-dev)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo_cmd=""
  [ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
  $sudo_cmd apt-get update
  DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y --no-install-recommends "${missing[@]}"
fi
