#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Run inside the fresh Debian root by deb-check.sh: starts the installed game from its desktop
# entry's Exec line under Xvfb, waits for the language picker, and checks the house music comes
# from the installed data folder.
set -euo pipefail
export XDG_RUNTIME_DIR=/tmp/runtime
mkdir -p -m 700 "$XDG_RUNTIME_DIR"
export SDL_AUDIODRIVER=dummy DISPLAY=:7
Xvfb :7 -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 & xvfb=$!
game_pid=
# game_pid is strace's: the game, its child, is stopped first (the root may have no pkill).
stop_game() {
  [ -n "$game_pid" ] || return 0
  kill $(cat /proc/$game_pid/task/*/children 2>/dev/null) 2>/dev/null || true
  kill $game_pid 2>/dev/null || true
}
trap 'stop_game; kill $xvfb' EXIT
for _ in $(seq 100); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.05; done

entry=$(ls /usr/share/applications/*.desktop)
read -r -a command <<<"$(sed -n 's/^Exec=//p' "$entry")"
[[ ${command[0]} == /usr/games/* ]] || { echo "FAIL: the menu entry does not start a program in /usr/games"; exit 1; }
echo "starting ${command[*]} from $entry"
# The game reads each sound file once, whole, and closes it: strace shows which folder it opened.
strace -f -qq -e trace=openat -e signal=none -o /tmp/opened.log "${command[@]}" 2>/tmp/game.err & game_pid=$!
# A window may vanish while xdotool walks the tree: look again rather than trust one search.
for _ in $(seq 200); do xdotool search --onlyvisible --name '^Language' >/dev/null 2>&1 && break; sleep 0.1; done
if ! xdotool search --onlyvisible --name '^Language' >/dev/null 2>&1; then
  cat /tmp/game.err
  echo "FAIL: no language picker"
  exit 1
fi
# Enter starts the house music: it must come from the installed data folder.
xdotool key Return
for _ in $(seq 50); do grep -q /usr/share/tobi-game/SndMaison /tmp/opened.log && break; sleep 0.1; done
if ! grep -q /usr/share/tobi-game/SndMaison /tmp/opened.log || grep -q "no sound files" /tmp/game.err; then
  cat /tmp/game.err
  echo "FAIL: the sounds were not found"
  exit 1
fi
echo "PASS: the installed game reached the language picker"
