#!/usr/bin/env bash
# Runs a command inside the services the tests need: a private D-Bus session with an unlocked keyring
# (Secret Service). Test peers that are programs of the project (camera simulator, RTSP server) are started by
# the tests themselves.
set -euo pipefail
if [[ -z "${VELMO_SERVICES_UP:-}" ]]; then
  # A bus of our own, never the desktop's; without one the keyring's prompt can open on a display and hang.
  unset DBUS_SESSION_BUS_ADDRESS
  export VELMO_SERVICES_UP=1
  XDG_RUNTIME_DIR=$(mktemp -d)
  export XDG_RUNTIME_DIR
  chmod 700 "$XDG_RUNTIME_DIR"
  exec dbus-run-session -- "$0" "$@"
fi
keyring_data=$(mktemp -d)
# One newline unlocks a new login keyring with an empty password; zero bytes would not.
echo | XDG_DATA_HOME="$keyring_data" gnome-keyring-daemon --unlock --components=secrets >/dev/null 2>&1 || true
status=0
"$@" || status=$?
pkill -u "$(id -u)" -f "gnome-keyring-daemon.*--components=secrets" >/dev/null 2>&1 || true
rm -rf "$keyring_data"
exit $status
