#!/usr/bin/env bash
# The real game left idle on the tutorial board in a window: starts the game-server double and
# `tindral` on fresh documents under Xvfb (its own, unless DISPLAY is set), taps TRY IT on
# tutorial page 1 as a new player does, lets the board settle, then reads the game's CPU time
# (user + system, from /proc/PID/stat) over 10 s of its idling. Goal: under 0.3 s.
#
#   bench/idleGame.sh [BUILD_DIR] [WxH]   (defaults: build/release, 640x960)
#
# TINDRAL_IDLE_SHOT=FILE also keeps the window's last frame, to see that it was the board.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build/release}
device=${2:-640x960}
case "$build" in /*) ;; *) build=$PWD/$build ;; esac
game=$build/src/game/tindral
double=$build/tools/devserver/tindral-devserver
for exe in "$game" "$double"; do
  [ -x "$exe" ] || { echo "no $exe: build the Release targets tindral and tindral-devserver first" >&2; exit 1; }
done
command -v xdotool >/dev/null || { echo "xdotool is missing (scripts/install-deps)" >&2; exit 1; }
if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$build" "$device"
fi

work=$(mktemp -d /tmp/tindral-idle.XXXXXX)
game_pid=""
. "$root/scripts/devserver.sh"
cleanup() {
  if [ -n "$game_pid" ]; then
    kill "$game_pid" 2>/dev/null || true
    wait "$game_pid" 2>/dev/null || true
  fi
  devserver_down
  rm -rf "$work"
}
trap cleanup EXIT
devserver_up "$double" "$work/server"

shot=()
[ -n "${TINDRAL_IDLE_SHOT:-}" ] && shot=(--screenshot "$TINDRAL_IDLE_SHOT")
SDL_AUDIODRIVER=dummy "$game" --resources "$build/resources" --documents "$work/documents" --temp "$work/tmp" \
  --server "$server_url" --ca "$server_ca" --device "$device" "${shot[@]}" \
  >"$work/game.log" 2>&1 &
game_pid=$!

window=$(timeout 20 xdotool search --sync --onlyvisible --pid "$game_pid" | head -n 1 || true)
[ -n "$window" ] || { echo "the game's window did not open; see the log:" >&2; cat "$work/game.log" >&2; exit 1; }
sleep 4  # tutorial page 1 comes up
# TRY IT sits in the middle, 50 device pixels above the frame's bottom on both profiles; the
# frame fills the window's height (scaled when the desktop is smaller than the device).
eval "$(xdotool getwindowgeometry --shell "$window")"
h=${device#*x}
xdotool mousemove --window "$window" $((WIDTH / 2)) $(( (h - 50) * HEIGHT / h )) click 1
sleep 4  # the board slides in and settles

ticks=$(getconf CLK_TCK)
cpu() { awk '{print $14 + $15}' "/proc/$game_pid/stat"; }
before=$(cpu)
sleep 10
after=$(cpu)
awk -v t="$((after - before))" -v k="$ticks" -v d="$device" \
  'BEGIN { printf "idle tutorial board, real game %s: %.3f s CPU in 10 s (goal: under 0.3 s)\n", d, t / k }'
# SIGTERM reaches the game as the window's close: it ends normally (and keeps its last frame).
kill -TERM "$game_pid"
timeout 10 tail --pid="$game_pid" -f /dev/null || kill -KILL "$game_pid"
game_pid=""
[ -n "${TINDRAL_IDLE_SHOT:-}" ] && echo "last frame: $TINDRAL_IDLE_SHOT"
exit 0
