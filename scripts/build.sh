#!/usr/bin/env bash
# Configures and builds Velmo into ./build (Ninja, ccache when present).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
export CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=1
build_dir=${VELMO_BUILD_DIR:-build}
# Configure every time: a subsystem folder joins the build when its CMakeLists.txt appears.
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=${VELMO_BUILD_TYPE:-RelWithDebInfo} "$@" >/dev/null
cmake --build "$build_dir" -j"$(nproc)"
