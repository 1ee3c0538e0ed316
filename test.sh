#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test through ctest.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh
scripts/build.sh
scripts/with-test-services.sh ctest --test-dir "${VELMO_BUILD_DIR:-build}" --output-on-failure -j"$(nproc)" "$@"
