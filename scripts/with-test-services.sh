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
  # Ours to remove when the command ends.
  export XDG_RUNTIME_DIR VELMO_OWN_RUNTIME_DIR=$XDG_RUNTIME_DIR
  chmod 700 "$XDG_RUNTIME_DIR"
  exec dbus-run-session -- "$0" "$@"
fi
keyring_data=$(mktemp -d)
# One newline unlocks a new login keyring with an empty password; zero bytes would not.
echo | XDG_DATA_HOME="$keyring_data" gnome-keyring-daemon --unlock --components=secrets >/dev/null 2>&1 || true
# The daemon forks away; our private bus knows which process it is, so only that one is ended.
keyring_pid() {
  dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
    org.freedesktop.DBus.GetConnectionUnixProcessID string:org.freedesktop.secrets 2>/dev/null |
    awk '/uint32/ { print $2 }' || true
}
daemon=$(keyring_pid)
status=0
"$@" || status=$?
if [[ -n "$daemon" ]]; then
  kill "$daemon" >/dev/null 2>&1 || true
fi
rm -rf "$keyring_data"
if [[ -n "${VELMO_OWN_RUNTIME_DIR:-}" && "$VELMO_OWN_RUNTIME_DIR" == "${XDG_RUNTIME_DIR:-}" ]]; then
  rm -rf "$VELMO_OWN_RUNTIME_DIR"
fi
exit $status
