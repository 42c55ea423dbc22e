#!/usr/bin/env bash
# The whole game by hand: varnelo-win's run scripts (tests/game/win/runs)
# through the run driver's Windows mode, as the Windows tree's WinRun tests
# run them, on a rig started beforehand.
#
#   whole_game.sh --win WINTREE OUT [RUN...]
#
# WINTREE is the Windows build folder (varnelo-win.exe, res/, wine/ with the
# rig started by winrig.start or winerun.sh --rig-start); the driver is the
# host tree's vrnrun that the Windows tree names. OUT receives a folder per
# run with its shots (BMP). RUN names the scripts (default: all); each
# prints "PASS name" or "FAIL name". Exit 0 when every run passed.
#
# VARNELO_PLAYED_LEVELS=0 leaves out the steps that play a level.
set -uo pipefail

if [ $# -lt 3 ] || [ "$1" != --win ]; then
  echo "usage: whole_game.sh --win WINTREE OUT [RUN...]" >&2
  exit 2
fi
tree=$(cd "$2" && pwd)
out=$3
shift 3
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
runs_dir=$source_dir/tests/game/win/runs
[ -s "$tree/wine/display" ] || {
  echo "whole_game: the rig is not started ($tree/wine/display missing)" >&2
  exit 2
}
driver=$(sed -n 's/^VARNELO_HOST_RUN_DRIVER:FILEPATH=//p' "$tree/CMakeCache.txt" 2>/dev/null)
[ -x "$driver" ] || {
  echo "whole_game: no run driver (build the host tree's vrnrun: ${driver:-unknown})" >&2
  exit 2
}
closer=$(find "$tree/tests/platform/win32" -maxdepth 1 -name winboxcloser.exe | head -n 1)
played=--played
[ "${VARNELO_PLAYED_LEVELS:-1}" = 0 ] && played=

runs=("$@")
if [ ${#runs[@]} -eq 0 ]; then
  for f in "$runs_dir"/*.run; do
    runs+=("$(basename "$f" .run)")
  done
fi
failures=0
for r in "${runs[@]}"; do
  if "$driver" "$runs_dir/$r.run" "$tree/varnelo-win.exe" "$tree/res" "$out/$r" $played \
    --windows "$source_dir/cmake/win/winerun.sh" "$tree/wine" "$closer"; then
    echo "PASS $r"
  else
    echo "FAIL $r"
    failures=$((failures + 1))
  fi
done
exit $((failures > 0))
