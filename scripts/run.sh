#!/usr/bin/env bash
# Builds everything, then starts the game with its own data.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/deps.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build/release -j "$(nproc)"

if [ -x build/release/varnelo-lx ]; then
  exec build/release/varnelo-lx "$@"
fi
echo "Built the library and its tests. The program varnelo-lx is not there yet:"
echo "the game, its screens and the Linux platform layer are still to come."
