#!/usr/bin/env bash
# Installs what is missing, builds, and runs the product.  Without arguments
# and without a QX_COM1 device it runs against the built-in virtual sensor.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh
args=("$@")
if [ ${#args[@]} -eq 0 ] && [ -z "${QX_COM1:-}" ]; then args=(--demo); fi
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "No display: run it in a virtual screen with  xvfb-run -a scripts/run.sh  (or QT_QPA_PLATFORM=offscreen scripts/run.sh --demo --script FILE)."
  exit 1
fi
exec build/bin/M-OPT-QX-Vizoz "${args[@]}"
