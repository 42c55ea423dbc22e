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
echo "Built the library, the 3D engine, the Linux platform layer, the tools and the game's data"
echo "(build/release/res). The program varnelo-lx is not there yet: its start-up, menus, game loop"
echo "and screens are still to come. Meanwhile a level can be looked at:"
echo "  build/release/tools/vrnrender build/release/res/lake16.yrc lake.bmp view 3200 3200 3000 32000 32000 0"
