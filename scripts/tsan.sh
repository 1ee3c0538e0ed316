#!/usr/bin/env bash
# Builds the camera-layer and tile tests with ThreadSanitizer into ./build-tsan and runs them inside the test
# services. Any report fails the run. Extra arguments go to ctest.
set -euo pipefail
cd "$(dirname "$0")/.."
export CCACHE_BASEDIR=$(pwd) CCACHE_NOHASHDIR=1
build_dir=${VELMO_TSAN_BUILD_DIR:-build-tsan}
jobs=${VELMO_JOBS:-$(nproc)}
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELMO_TSAN=ON >/dev/null
cmake --build "$build_dir" -j"$jobs" --target velmo_tsan_tests
# Tests of timing rather than of threads, left to the normal run: under the sanitizer's slowdown the main thread's
# longest pause passes the stall check's limit, and a reply sent five bytes at a time misses its wait.
timing_tests='^(SplitViewSources\.AUSBCameraThatNeverAnswersLeavesTheTileResponsiveAndSaysSo'
timing_tests+='|CamConnectionTest\.RepliesSplitIntoSmallPiecesStillComplete)$'
# Every report, of a test or of a peer it started, goes to a file of its own here. Since those files and not the
# tests' exit codes decide, a test that missed a time limit under the slowdown may run again without hiding a race.
reports=$(mktemp -d)
trap 'rm -rf "$reports"' EXIT
# The peers the tests start (the camera simulator) read the tests' suppressions too.
export TSAN_OPTIONS="suppressions=$(pwd)/tests/tsan/suppressions.txt log_path=$reports/report ${TSAN_OPTIONS:-}"
status=0
scripts/with-test-services.sh ctest --test-dir "$build_dir" --output-on-failure -j"$jobs" --repeat until-pass:3 \
  -E "$timing_tests" "$@" || status=$?
if compgen -G "$reports/report*" >/dev/null; then
  cat "$reports"/report*
  echo "ThreadSanitizer: $(cat "$reports"/report* | grep -c '^WARNING: ThreadSanitizer') report(s) above" >&2
  status=1
fi
exit $status
