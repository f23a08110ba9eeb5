#!/usr/bin/env bash
# Run inside the fresh Debian root by deb-check.sh: starts the installed game from its desktop
# entry's Exec line under Xvfb, waits for the language picker, and checks the house music comes
# from the installed data folder.
set -euo pipefail
export XDG_RUNTIME_DIR=/tmp/runtime
mkdir -p -m 700 "$XDG_RUNTIME_DIR"
export SDL_AUDIODRIVER=dummy DISPLAY=:7
Xvfb :7 -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 & xvfb=$!
game_pid=
trap '[ -n "$game_pid" ] && kill $game_pid; kill $xvfb' EXIT
for _ in $(seq 100); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.05; done

entry=$(ls /usr/share/applications/*.desktop)
read -r -a command <<<"$(sed -n 's/^Exec=//p' "$entry")"
[[ ${command[0]} == /usr/games/* ]] || { echo "FAIL: the menu entry does not start a program in /usr/games"; exit 1; }
echo "starting ${command[*]} from $entry"
"${command[@]}" 2>/tmp/game.err & game_pid=$!
# A window may vanish while xdotool walks the tree: look again rather than trust one search.
for _ in $(seq 200); do xdotool search --onlyvisible --name '^Language' >/dev/null 2>&1 && break; sleep 0.1; done
if ! xdotool search --onlyvisible --name '^Language' >/dev/null 2>&1; then
  cat /tmp/game.err
  echo "FAIL: no language picker"
  exit 1
fi
# Enter starts the house music: it must come from the installed data folder.
xdotool key Return
for _ in $(seq 50); do ls -l /proc/$game_pid/fd | grep -q /usr/share/tobi-game/SndMaison && break; sleep 0.1; done
if ! ls -l /proc/$game_pid/fd | grep -q /usr/share/tobi-game/SndMaison || grep -q "no sound files" /tmp/game.err; then
  cat /tmp/game.err
  echo "FAIL: the sounds were not found"
  exit 1
fi
echo "PASS: the installed game reached the language picker"
