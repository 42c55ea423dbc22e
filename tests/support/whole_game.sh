#!/usr/bin/env bash
# The whole game, started as its own process and played by keys: the main
# run and the fault runs. One script for both programs; the mode picks how
# the program is started, where its save file lies and how its boxes are
# answered.
#
#   whole_game.sh --win WINTREE OUT [RUN...]   varnelo-win under the tree's Wine rig
#
# WINTREE is the Windows build folder (varnelo-win.exe, res/, wine/ with the
# rig started by winrig.start). OUT receives a folder per run with its
# screenshots (PNG), the program's output and its save folder. RUN names the
# runs (default: all); each prints "PASS name" or "FAIL name: why". Exit 0
# when every run passed.
#
# VARNELO_PLAYED_LEVELS=0 leaves out the steps that play a level.
set -uo pipefail

played_levels=${VARNELO_PLAYED_LEVELS:-1}

mode=${1:-}
case $mode in
--win) ;;
*)
  echo "usage: whole_game.sh --win WINTREE OUT [RUN...]" >&2
  exit 2
  ;;
esac
tree=$(cd "$2" && pwd)
out=$3
shift 3
mkdir -p "$out"
out=$(cd "$out" && pwd)
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
runner=$source_dir/cmake/win/winerun.sh
rig=$tree/wine
DISPLAY=$(cat "$rig/display" 2>/dev/null) || {
  echo "whole_game: the rig is not started ($rig/display missing)" >&2
  exit 2
}
export DISPLAY

winpath() { # Wine maps the Linux root as Z:
  local p=${1//\//\\}
  echo "Z:$p"
}

# --- the program -----------------------------------------------------------

run_dir= # the current run's folder
pid=     # the launcher's process
program=$tree/varnelo-win.exe

# start_program [ARGS...]: the program in the current run's folder, its save
# folder home/ set inside Windows by a launcher (Wine replaces HOMEDRIVE and
# HOMEPATH from its prefix). Bounded at 240 s.
start_program() {
  local home
  home=$(winpath "$run_dir/home")
  {
    echo "@set HOMEDRIVE=Z:"
    echo "@set HOMEPATH=${home#Z:}"
    echo "@$(winpath "$program") $*"
    echo "@exit %ERRORLEVEL%"
  } >"$run_dir/start.bat"
  : >"$run_dir/output.txt"
  timeout -k 5 240 bash "$runner" "$rig" cmd.exe /c "$(winpath "$run_dir/start.bat")" \
    >>"$run_dir/output.txt" 2>"$run_dir/wine.txt" &
  pid=$!
}

# wait_program SECONDS: the program's exit code, 124 when it did not end.
wait_program() {
  local i
  for ((i = 0; i < $1 * 10; i++)); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  if kill -0 "$pid" 2>/dev/null; then
    kill_program
    return 124
  fi
  wait "$pid"
}

# Ends the program and every Windows process of the rig's prefix.
kill_program() {
  WINEPREFIX=$rig/prefix timeout -k 2 20 /usr/lib/wine/wineserver64 -k 2>/dev/null ||
    WINEPREFIX=$rig/prefix timeout -k 2 20 wineserver -k 2>/dev/null || true
  [ -n "$pid" ] && wait "$pid" 2>/dev/null
  pid=
}

# --- the screen ------------------------------------------------------------

# shot NAME: the whole X screen as $run_dir/NAME.png (one size for every
# comparison); keep NAME: the game's window cut out of it.
shot() {
  import -window root "$run_dir/$1.png" 2>/dev/null
}
keep() {
  convert "$run_dir/.cur.png" -crop "$(screen_size)+0+0" +repage "$run_dir/$1.png"
}

screen_size() { # the size of the program's window
  xwininfo -root -tree 2>/dev/null | awk '/"varnelo-win": \("varnelo-win.exe"/ {print $(NF-1); exit}' |
    sed 's/+.*//' | grep . || echo 1024x768
}

# changed A B PERMILLE: true when more pixels than PERMILLE of the game's
# window differ between the two pictures (fuzz 5 %, so that a moving star field or a blinking
# cursor is still the same screen).
changed() {
  local n total
  n=$(compare -fuzz 5% -metric AE "$1" "$2" null: 2>&1) || true
  total=$(screen_size) # of the game's window, not of the whole X screen
  total=$((${total%x*} * ${total#*x}))
  n=${n%%.*}
  case $n in '' | *[!0-9]*) return 0 ;; esac # pictures of different sizes
  [ "$n" -gt $((total * $3 / 1000)) ]
}

# await NAME SECONDS [STILL]: a new screen (more than 3 % unlike the last
# one awaited) that then holds (less than STILL per mille, default 10,
# change in 0.5 s; the animated title gives 1000), kept as NAME.png; false
# when none came within the bound.
await() {
  local name=$1 bound=$2 still=${3:-10} t0 prev=$run_dir/.prev.png cur=$run_dir/.cur.png last=$run_dir/.last.png
  t0=$(date +%s%N)
  shot .prev
  while (($(date +%s%N) - t0 < bound * 1000000000)); do
    sleep 0.5
    shot .cur
    # A black screen is a mode being set, not a screen.
    if ! changed "$prev" "$cur" "$still" && { [ ! -f "$last" ] || changed "$cur" "$last" 30; } &&
      [ "$(convert "$cur" -format '%[fx:mean>0.002]' info:)" = 1 ]; then
      keep "$name"
      cp "$cur" "$last"
      return 0
    fi
    mv "$cur" "$prev"
  done
  shot "$name.timeout"
  return 1
}

# keys KEY...: xdotool's key names into Wine's desktop, a pause after each.
keys() {
  local k
  for k in "$@"; do
    xdotool key --delay 60 "$k"
    sleep 0.3
  done
}

# --- the runs --------------------------------------------------------------

failures=0
fail() {
  echo "FAIL $run: $*"
  failures=$((failures + 1))
  kill_program
  return 1
}

begin() { # begin NAME: a fresh run folder and save folder
  run=$1
  run_dir=$out/$run
  rm -rf "$run_dir"
  mkdir -p "$run_dir/home"
}

# The main run in English: options first, the file created, title, a level
# (the stand-in ends it at once), save to slot 0 and load it, the three
# modes, exit; then a second start that skips the options.
run_main() {
  begin main
  start_program
  await options 30 || { fail "no options screen"; return; }
  keys Return
  await create_file 10 || { fail "no create-file box"; return; }
  keys Return
  await title 20 1000 || { fail "no title"; return; }
  [ -s "$run_dir/home/varnel.sav" ] || { fail "save file not created"; return; }
  keys Return
  await main_menu 10 || { fail "no main menu"; return; }
  keys n
  await new_game 10 || { fail "no new-game menu"; return; }
  keys s o
  if [ "$played_levels" = 1 ]; then
    await level 30 || { fail "no level"; return; }
    keys 1
    xdotool keydown Up && sleep 3 && xdotool keyup Up
    keys Escape
  fi
  await after_level 30 || { fail "no menu after the level"; return; }
  keys s 0
  await describe 10 || { fail "no description box"; return; }
  xdotool type --delay 80 run
  keys Return
  await saved 10 || { fail "no menu after saving"; return; }
  keys l
  await load_menu 10 || { fail "no load menu"; return; }
  keys 0
  await loaded 10 || { fail "no menu after loading"; return; }
  keys o
  await options_again 10 || { fail "no options menu"; return; }
  keys g 2 r 2 o
  await direct3d 30 || { fail "no main menu after the restart in Direct3D 640x480"; return; }
  keys o g 3 r 3 o
  await opengl 30 || { fail "no main menu after the restart in OpenGL 800x600"; return; }
  keys e y # Exit, then Yes
  wait_program 30
  local rc=$?
  [ "$rc" = 0 ] || { fail "exit code $rc"; return; }
  begin_again
  echo "PASS $run"
}

# The second start of the main run: the title in the last mode, no options.
begin_again() {
  start_program
  await second_title 30 1000 || { fail "no screen at the second start"; return 1; }
  kill_program
}

runs=("$@")
[ ${#runs[@]} -eq 0 ] && runs=(main)
for r in "${runs[@]}"; do
  "run_$r" || true
  kill_program
done
exit $((failures > 0))
