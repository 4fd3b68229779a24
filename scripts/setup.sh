#!/usr/bin/env bash
# Installs every Debian package that building, testing and playing Rotor City needs, then builds
# the simulation's maths (musl's, see scripts/musl_math.sh) once into its cache.
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(
  cmake ninja-build g++ make pkg-config dpkg-dev
  libsdl2-dev libx11-dev libsdl2-image-dev libepoxy-dev libglm-dev libbullet-dev libopenal-dev
  libimgui-dev fonts-dejavu-core libsqlite3-dev libcurl4-openssl-dev nlohmann-json3-dev
  libspdlog-dev libfmt-dev libgtest-dev libgmock-dev libcpp-httplib-dev libbenchmark-dev
  xvfb xauth libgl1-mesa-dri openjdk-17-jdk-headless clang
)
# `setup.sh fuzz` adds what scripts/fuzz.sh needs: a clang whose C++20 library support
# (source_location) builds the game, and its libFuzzer runtime.
if [ "${1:-}" = "fuzz" ]; then
  packages+=(clang-16 libclang-rt-16-dev)
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  echo "Installing: ${missing[*]}"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
fi
scripts/musl_math.sh >/dev/null
