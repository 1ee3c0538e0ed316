#!/usr/bin/env bash
# Builds the chosen tests with ThreadSanitizer into ./build-tsan and runs them inside the test services. A report
# fails the run unless tests/tsan/expected-reports.txt expects it, and each expected report must appear: the canary
# (tests/tsan/tsanCanary.cpp) races on purpose through Qt's event dispatch and after the project's thread hand-offs,
# so a run whose suppressions or hand-off annotations hide such races fails. Extra arguments go to ctest.
# VELMO_TSAN_BUILD_ONLY=1 only builds.
#
# The chosen tests (VELMO_TSAN_TEST_FOLDERS in CMakeLists.txt): core and platform (the main-thread hand-off, worker
# queues and threads, the keychain thread), the camera layer (camera/live, camera/wifi, camera/usb: decoder, capture,
# socket, D-Bus and request threads) and the tiles (display), which run those threads against the camera simulator.
# They are where the project's own threads meet. The whole suite under the sanitizer's slowdown (5-15 times) and its
# build would not fit beside the normal run in CI's hour; these take about 5 minutes at 3 jobs on a busy machine.
set -euo pipefail
cd "$(dirname "$0")/.."
export CCACHE_BASEDIR=$(pwd) CCACHE_NOHASHDIR=1
build_dir=${VELMO_TSAN_BUILD_DIR:-build-tsan}
jobs=${VELMO_JOBS:-$(nproc)}
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELMO_TSAN=ON >/dev/null
cmake --build "$build_dir" -j"$jobs" --target velmo_tsan_tests
if [[ "${VELMO_TSAN_BUILD_ONLY:-0}" == 1 ]]; then
  exit 0
fi
# Tests of timing rather than of threads, left to the normal run: under the sanitizer's slowdown the main thread's
# longest pause passes the stall check's limit.
timing_tests='^(SplitViewSources\.AUSBCameraThatNeverAnswersLeavesTheTileResponsiveAndSaysSo)$'
# Every report, of a test or of a peer it started, goes to a file of its own here. Since those files and not the
# tests' exit codes decide, a test that missed a time limit under the slowdown may run again without hiding a race.
reports=$(mktemp -d)
trap 'rm -rf "$reports"' EXIT
# The peers the tests start (the camera simulator) read the tests' suppressions too.
export TSAN_OPTIONS="suppressions=$(pwd)/tests/tsan/suppressions.txt ignore_noninstrumented_modules=1 log_path=$reports/report ${TSAN_OPTIONS:-}"
status=0
scripts/with-test-services.sh ctest --test-dir "$build_dir" --output-on-failure -j"$jobs" --repeat until-pass:3 \
  -E "$timing_tests" "$@" || status=$?

# Sort the warnings: one naming an expected marker counts for it, any other fails the run.
mapfile -t markers < <(grep -Ev '^[[:space:]]*(#|$)' tests/tsan/expected-reports.txt)
seen=$reports/seen.txt
unexpected=$reports/unexpected.txt
: >"$seen"
: >"$unexpected"
if compgen -G "$reports/report*" >/dev/null; then
  awk -v markers="$(printf '%s\n' "${markers[@]}")" -v seen="$seen" -v unexpected="$unexpected" '
    function flush(   i, hit) {
      if (block ~ /WARNING: ThreadSanitizer/) {
        hit = ""
        for (i = 1; i <= n; i++)
          if (m[i] != "" && index(block, m[i])) { hit = m[i]; break }
        if (hit != "") print hit >> seen
        else printf "==================\n%s", block >> unexpected
      }
      block = ""
    }
    BEGIN { n = split(markers, m, "\n") }
    FNR == 1 { flush() }
    /^==================$/ { flush(); next }
    { block = block $0 "\n" }
    END { flush() }
  ' "$reports"/report*
fi
if [[ -s "$unexpected" ]]; then
  cat "$unexpected"
  echo "ThreadSanitizer: $(grep -c '^WARNING: ThreadSanitizer' "$unexpected") report(s) above" >&2
  status=1
fi
for marker in "${markers[@]}"; do
  if ! grep -qxF -- "$marker" "$seen"; then
    echo "ThreadSanitizer reported no race naming $marker: the suppressions hide races they should not" >&2
    status=1
  fi
done
exit $status
