#!/usr/bin/env bash
# Builds everything, then starts the game with its own data.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/deps.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build/release -j "$(nproc)"

# The game draws into an X window.
display_ok=0
if [ -n "${DISPLAY:-}" ]; then
  if command -v xdpyinfo >/dev/null 2>&1; then
    timeout 5 xdpyinfo >/dev/null 2>&1 && display_ok=1
  else
    display_ok=1
  fi
fi
if [ "$display_ok" != 1 ]; then
  echo "varnelo-lx needs an X display, and none is reachable${DISPLAY:+ at DISPLAY=$DISPLAY}." >&2
  echo "Run it from a desktop session, log in with 'ssh -X', or start a virtual one:" >&2
  echo "  Xvfb :5 -screen 0 1024x768x24 & DISPLAY=:5 bash scripts/run.sh" >&2
  exit 1
fi

# Without an OSS device, a running sound server takes the sound through padsp.
if [ ! -e /dev/dsp ] && command -v padsp >/dev/null 2>&1 && command -v pactl >/dev/null 2>&1 &&
  timeout 5 pactl info >/dev/null 2>&1; then
  exec padsp build/release/varnelo-lx "$@"
fi
exec build/release/varnelo-lx "$@"
