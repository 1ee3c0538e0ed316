#!/usr/bin/env bash
# The suite on a busy machine: installs what is missing and builds (quietly, first), then keeps twice the
# machine's cores busy with plain shell loops while every test runs through ctest, and ends the loops by their
# process ids however the run ends. Extra arguments go to ctest (for instance -j4 or -R <regex>).
#   scripts/loaded-check.sh            # the whole suite, as ./test.sh runs it
#   scripts/loaded-check.sh --tsan     # the ThreadSanitizer job (scripts/tsan.sh) instead
# VELMO_BUSY_LOOPS sets how many loops run (default: 2 × nproc).
set -euo pipefail
cd "$(dirname "$0")/.."
tsan=0
if [[ "${1:-}" == --tsan ]]; then
  tsan=1
  shift
fi
loops=${VELMO_BUSY_LOOPS:-$((2 * $(nproc)))}

scripts/install-deps.sh
if ((tsan)); then
  VELMO_TSAN_BUILD_ONLY=1 scripts/tsan.sh
else
  scripts/build.sh
fi

pids=()
end_loops() {
  if ((${#pids[@]})); then
    kill "${pids[@]}" 2>/dev/null || true
    wait "${pids[@]}" 2>/dev/null || true
  fi
}
trap end_loops EXIT
for ((i = 0; i < loops; i++)); do
  bash -c 'while :; do :; done' &
  pids+=($!)
done
sleep 5
echo "loaded-check: $loops busy loops on $(nproc) cores; load average $(cut -d' ' -f1-3 /proc/loadavg)" >&2

status=0
if ((tsan)); then
  scripts/tsan.sh "$@" || status=$?
else
  scripts/with-test-services.sh ctest --test-dir "${VELMO_BUILD_DIR:-build}" --output-on-failure -j"$(nproc)" "$@" ||
    status=$?
fi
echo "loaded-check: load average at the end $(cut -d' ' -f1-3 /proc/loadavg); exit $status" >&2
exit $status
