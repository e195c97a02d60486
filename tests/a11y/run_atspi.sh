#!/usr/bin/env bash
# Runs a pyatspi client against the program as a screen reader meets it: a
# private X server (Xvfb), a private D-Bus session with the accessibility
# bus (at-spi2-core), Qt's accessibility bridge always on.
#
#   run_atspi.sh PROGRAM PANEL_FILE CLIENT.py
#
# Exit 77 (skipped) when a tool is missing, with the reason; with CI=true a
# missing tool fails instead.
set -u
program=$1 panel_file=$2 client=$3

missing() {
  if [ "${CI:-}" = true ]; then
    echo "FAILED: $1 (CI=true: scripts/setup.sh installs it)" >&2
    exit 1
  fi
  echo "SKIPPED: $1"
  exit 77
}
command -v Xvfb >/dev/null || missing "Xvfb is not installed (package xvfb)"
command -v dbus-run-session >/dev/null || missing "dbus-run-session is not installed (package dbus-x11)"
[ -x /usr/libexec/at-spi-bus-launcher ] || missing "the accessibility bus is not installed (package at-spi2-core)"
/usr/bin/python3 -c 'import pyatspi' 2>/dev/null || missing "pyatspi is not installed (package python3-pyatspi)"

work=$(mktemp -d)
xvfb=""
cleanup() {
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null && wait "$xvfb" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

# Xvfb writes its display number once it takes clients.
exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset >/dev/null 2>&1 &
xvfb=$!
exec 3>&-
for _ in $(seq 100); do
  [ -s "$work/display" ] && break
  sleep 0.1
done
[ -s "$work/display" ] || { echo "FAILED: Xvfb did not start" >&2; exit 1; }

export DISPLAY=":$(head -n1 "$work/display")"
export QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 NO_AT_BRIDGE=0
export HOME="$work" XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work/run"
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
dbus-run-session -- /usr/bin/python3 "$client" "$program" "$panel_file" 2> >(grep -v "fd limit\|Activating service\|Successfully activated\|SpiRegistry daemon" >&2)
