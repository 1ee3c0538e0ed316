#!/usr/bin/env bash
# Installs what is missing, builds, and starts Velmo.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh
scripts/build.sh
app="${VELMO_BUILD_DIR:-build}/src/app/velmo"
if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" ]]; then
  echo "No display found: starting Velmo on a virtual X display." >&2
  exec xvfb-run -a -s "-screen 0 1600x1000x24" env QT_QPA_PLATFORM=xcb "$app" "$@"
fi
exec "$app" "$@"
