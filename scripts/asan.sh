#!/usr/bin/env bash
# Builds the application's lifecycle test with AddressSanitizer into ./build-asan and runs it inside the test
# services: the services are made, the live window opens on the simulated camera, the application quits, and any
# use of freed memory stops the run. Leaks are not reported: the process-wide resources live until the end.
set -euo pipefail
cd "$(dirname "$0")/.."
export CCACHE_BASEDIR=$(pwd) CCACHE_NOHASHDIR=1
build_dir=${VELMO_ASAN_BUILD_DIR:-build-asan}
jobs=${VELMO_JOBS:-$(nproc)}
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELMO_ASAN=ON >/dev/null
cmake --build "$build_dir" -j"$jobs" --target testAppLifecycle
export ASAN_OPTIONS="detect_leaks=0:abort_on_error=1:${ASAN_OPTIONS:-}"
scripts/with-test-services.sh ctest --test-dir "$build_dir" --output-on-failure -R '^AppLifecycle\.' "$@"
