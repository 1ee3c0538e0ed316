#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test through ctest. With VELMO_TSAN_TESTS=1 (set by CI) the
# camera-layer and tile tests then run once more, built with ThreadSanitizer (scripts/tsan.sh), and the application's
# lifecycle test with AddressSanitizer (scripts/asan.sh).
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh
scripts/build.sh
scripts/with-test-services.sh ctest --test-dir "${VELMO_BUILD_DIR:-build}" --output-on-failure -j"$(nproc)" "$@"
if [[ "${VELMO_TSAN_TESTS:-0}" == 1 ]]; then
  scripts/tsan.sh
  scripts/asan.sh
fi
