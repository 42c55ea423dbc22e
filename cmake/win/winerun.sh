#!/usr/bin/env bash
# Runs the Windows tree's programs under Wine: the tree's emulator.
#
#   winerun.sh DIR PROGRAM [ARGS...]   run one program (on the rig's X server,
#                                      or on VARNELO_RUN_DISPLAY when set)
#   winerun.sh DIR --rig-start         start the rig's X server and wineserver
#   winerun.sh DIR --rig-stop          stop both again
#
# DIR holds the rig's state: one 64-bit prefix per tree (made once, under a
# lock), and while the rig runs the display and the X server's process id.
# Every wait is bounded; nothing started here outlives --rig-stop.
set -euo pipefail
# A step that fails says where (set -e would end the script without a word).
trap 'echo "winerun: line $LINENO failed (exit $?)" >&2' ERR

dir=$1
shift
mkdir -p "$dir"
dir=$(cd "$dir" && pwd)

find_wine() {  # name: Debian's wine64 keeps its programs off PATH
  local name=$1 p
  for p in "/usr/lib/wine/$name" "$(command -v "$name" 2>/dev/null || true)"; do
    [ -n "$p" ] && [ -x "$p" ] && { echo "$p"; return; }
  done
  echo "winerun: $name not found (install wine64)" >&2
  exit 2
}
wine=$(find_wine wine64)
wineserver=$(find_wine wineserver64)

export WINEPREFIX=$dir/prefix
export WINEARCH=win64
export WINEDEBUG=-all
export WINELOADER=$wine
export WINESERVER=$wineserver
# No add-on downloads, no menu entries on the host.
# VARNELO_WINEDLLOVERRIDES adds a test's own overrides.
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d${VARNELO_WINEDLLOVERRIDES:+;$VARNELO_WINEDLLOVERRIDES}"
unset WINEDLLPATH

# Without the virtual desktop DirectDraw cannot change the mode; without
# ShowCrashDialog=0 a crashing program waits in the crash dialog.
make_prefix() {
  [ -f "$dir/prefix.ready" ] && return
  exec 9>"$dir/prefix.lock"
  if ! flock -w 300 9; then
    echo "winerun: timed out waiting for the prefix lock" >&2
    exit 2
  fi
  if [ ! -f "$dir/prefix.ready" ]; then
    rm -rf "$WINEPREFIX"
    (
      unset DISPLAY
      timeout -k 5 180 "$wine" wineboot -i >/dev/null 2>&1
      cat >"$dir/settings.reg" <<'REG'
REGEDIT4

[HKEY_CURRENT_USER\Software\Wine\Explorer]
"Desktop"="Default"

[HKEY_CURRENT_USER\Software\Wine\Explorer\Desktops]
"Default"="1024x768"

[HKEY_CURRENT_USER\Software\Wine\WineDbg]
"ShowCrashDialog"=dword:00000000
REG
      timeout -k 5 60 "$wine" regedit /S "$(winepath_of "$dir/settings.reg")" >/dev/null 2>&1
      # Let the prefix settle: the registry is written when the server ends.
      timeout -k 5 60 "$wineserver" -w || true
    )
    if ! grep -q '"ShowCrashDialog"=dword:00000000' "$WINEPREFIX/user.reg" 2>/dev/null; then
      echo "winerun: making the Wine prefix failed" >&2
      exit 2
    fi
    touch "$dir/prefix.ready"
  fi
  flock -u 9
  exec 9>&-
}

winepath_of() {  # Wine maps the Linux root as Z:
  echo "Z:${1//\//\\}"
}

xvfb_alive() {  # the bounded Xvfb of rig_start, by its command line
  grep -q Xvfb "/proc/$1/cmdline" 2>/dev/null
}

server_alive() {
  local pid
  pid=$(cat "$dir/server.pid" 2>/dev/null) || return 1
  grep -q wineserver "/proc/$pid/cmdline" 2>/dev/null
}

# One wineserver per rig, living at most 60 s past its last program, and the
# prefix's own services started once with their output going nowhere (they
# would otherwise hold the first test's output open until the server ends).
start_server() {
  server_alive && return
  exec 8>"$dir/server.lock"
  if ! flock -w 120 8; then
    echo "winerun: timed out waiting for the server lock" >&2
    exit 2
  fi
  if ! server_alive; then
    "$wineserver" -f -p60 </dev/null >/dev/null 2>&1 &
    echo $! >"$dir/server.pid"
    timeout -k 5 120 "$wine" cmd.exe /c exit </dev/null >/dev/null 2>&1 || true
  fi
  flock -u 8
  exec 8>&-
}

rig_start() {
  rig_stop
  make_prefix
  # One X server, big enough for every mode, at depth 16 so that OpenGL
  # gets 565; -displayfd picks a free display.
  rm -f "$dir/display"
  local xvfb=(Xvfb -displayfd 3 -screen 0 1600x1200x16 -nolisten tcp -noreset)
  # The outer timeout bounds the server's life even if --rig-stop never runs.
  timeout -k 5 7200 "${xvfb[@]}" 3>"$dir/display.tmp" >/dev/null 2>&1 &
  echo $! >"$dir/xvfb.pid"
  local i
  for ((i = 0; i < 200; i++)); do
    if grep -q '^[0-9][0-9]*$' "$dir/display.tmp" 2>/dev/null; then
      echo ":$(cat "$dir/display.tmp")" >"$dir/display"
      break
    fi
    xvfb_alive "$(cat "$dir/xvfb.pid")" || break
    sleep 0.05
  done
  rm -f "$dir/display.tmp"
  if [ ! -s "$dir/display" ]; then
    echo "winerun: Xvfb did not start" >&2
    rig_stop
    exit 1
  fi
  DISPLAY=$(cat "$dir/display") start_server
  echo "winerun: Xvfb on $(cat "$dir/display"), prefix $WINEPREFIX"
}

rig_stop() {
  # Programs of this prefix end with their server.
  if [ -d "$WINEPREFIX" ]; then
    timeout -k 2 20 "$wineserver" -k 2>/dev/null || true
    timeout -k 2 20 "$wineserver" -w 2>/dev/null || true
  fi
  if server_alive; then
    kill -9 "$(cat "$dir/server.pid")" 2>/dev/null || true
  fi
  rm -f "$dir/server.pid"
  if [ -f "$dir/xvfb.pid" ]; then
    # Only the rig's own server: a pid left from an earlier run may belong
    # to another process by now.
    local pid i
    pid=$(cat "$dir/xvfb.pid")
    if xvfb_alive "$pid"; then
      kill "$pid" 2>/dev/null || true
      for ((i = 0; i < 100; i++)); do
        xvfb_alive "$pid" || break
        sleep 0.05
      done
      if xvfb_alive "$pid"; then kill -9 "$pid" 2>/dev/null || true; fi
    fi
    rm -f "$dir/xvfb.pid"
  fi
  rm -f "$dir/display"
}

case ${1:-} in
--rig-start)
  rig_start
  exit 0
  ;;
--rig-stop)
  rig_stop
  exit 0
  ;;
"")
  echo "usage: winerun.sh DIR PROGRAM [ARGS...] | --rig-start | --rig-stop" >&2
  exit 2
  ;;
esac

make_prefix
if [ -s "$dir/display" ]; then
  export DISPLAY
  DISPLAY=$(cat "$dir/display")
else
  unset DISPLAY  # console programs only: never the user's screen
fi
start_server
# A test's own X server (its program in a Wine desktop of its own there);
# the server and its services above stay on the rig's.
[ -z "${VARNELO_RUN_DISPLAY:-}" ] || export DISPLAY=$VARNELO_RUN_DISPLAY
# A program start that ends within 50 ms never ran the program (the
# quickest real run takes about 80 ms): such a start, which a loaded machine
# has shown now and then with no output at all, is made once more.
started=$EPOCHREALTIME
rc=0
"$wine" "$@" || rc=$?
now=$EPOCHREALTIME
elapsed_us=$(( 10#${now//[^0-9]/} - 10#${started//[^0-9]/} ))
if [ "$rc" -ne 0 ] && [ "$elapsed_us" -lt 50000 ]; then
  echo "winerun: wine ended at once (exit $rc); starting it again" >&2
  exec "$wine" "$@"
fi
exit "$rc"
