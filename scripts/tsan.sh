#!/usr/bin/env bash
# Builds the camera-layer and tile tests with ThreadSanitizer into ./build-tsan and runs them; any report fails.
set -euo pipefail
cd "$(dirname "$0")/.."
export CCACHE_BASEDIR=$(pwd) CCACHE_NOHASHDIR=1
build_dir=${VELMO_TSAN_BUILD_DIR:-build-tsan}
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELMO_TSAN=ON >/dev/null
cmake --build "$build_dir" -j"$(nproc)" --target velmo_tsan_tests
scripts/with-test-services.sh ctest --test-dir "$build_dir" --output-on-failure -j"$(nproc)" "$@"
