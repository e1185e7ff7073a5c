#!/usr/bin/env bash
# Runs a test program against a private Secret Service: its own session bus (dbus-run-session)
# and a gnome-keyring-daemon whose keyrings live in a temporary home, so the user's keyring is
# never touched. The keyring daemon is stopped when the program ends, the bus with it.
# Usage: run_with_keyring.sh <program> [arguments...]
set -euo pipefail

if [ "${1:-}" != "--inside-session" ]; then
  home=$(mktemp -d "${TMPDIR:-/tmp}/velbrin-keyring-XXXXXX")
  trap 'rm -rf "$home"' EXIT
  mkdir -m 700 "$home/run"
  export HOME="$home" XDG_DATA_HOME="$home/data" XDG_CONFIG_HOME="$home/config"
  export XDG_CACHE_HOME="$home/cache" XDG_RUNTIME_DIR="$home/run"
  export VELBRIN_TEST_PRIVATE_KEYRING="$home"
  unset DBUS_SESSION_BUS_ADDRESS GNOME_KEYRING_CONTROL DISPLAY WAYLAND_DISPLAY
  status=0
  dbus-run-session -- bash "$0" --inside-session "$@" || status=$?
  exit "$status"
fi
shift

bus_call() {
  dbus-send --session --print-reply --reply-timeout=2000 "$@" 2>/dev/null
}

# An empty line on standard input is the empty password: the daemon creates the login keyring
# with it, unlocked, and makes it the default collection.
printf '\n' | gnome-keyring-daemon --foreground --unlock --components=secrets \
  --control-directory="$XDG_RUNTIME_DIR/keyring" >"$XDG_RUNTIME_DIR/keyring.log" 2>&1 &
keyring_pid=$!
stop_keyring() {
  kill "$keyring_pid" 2>/dev/null || true
  wait "$keyring_pid" 2>/dev/null || true
}
trap stop_keyring EXIT

# Wait until the daemon owns the Secret Service name (asking for the name itself would start
# another daemon through bus activation) and has a default collection.
ready=0
for _ in $(seq 1 100); do
  if ! kill -0 "$keyring_pid" 2>/dev/null; then break; fi
  if bus_call --dest=org.freedesktop.DBus /org/freedesktop/DBus org.freedesktop.DBus.NameHasOwner \
      string:org.freedesktop.secrets | grep -q "boolean true" &&
    bus_call --dest=org.freedesktop.secrets /org/freedesktop/secrets org.freedesktop.Secret.Service.ReadAlias \
      string:default | grep -q "/org/freedesktop/secrets/collection/"; then
    ready=1
    break
  fi
  sleep 0.1
done
if [ "$ready" -ne 1 ]; then
  echo "run_with_keyring: the keyring daemon did not start" >&2
  cat "$XDG_RUNTIME_DIR/keyring.log" >&2 || true
  exit 1
fi

"$@"
