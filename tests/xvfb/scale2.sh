#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The real game at --scale 2 on a 2048 x 1536 screen (1024 x 768 game pixels): every window is
# twice its size at twice its place, the splash and the house show each picture pixel as a 2 x 2
# block of one colour, a click on the jeep (in screen pixels) still boards it, and Esc then Yes
# ends the game. The screenshots stay in the output folder. Auto, on a screen that asks for
# 2.5 or 3, takes 2: rounded down, and never so large that the screen fails the splash's check.
set -euo pipefail
game=$1
out=$2
export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-/tmp/tobi-runtime-$(id -u)}
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
export SDL_AUDIODRIVER=dummy
unset QT_QPA_PLATFORM

# A display number no other X server holds.
for _ in $(seq 20); do
  n=$((400 + RANDOM % 200))
  [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] || break
done
display=:$n
Xvfb "$display" -screen 0 2048x1536x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
game_pid=
cleanup() { if [ -n "$game_pid" ]; then kill "$game_pid" 2>/dev/null || true; fi; kill "$xvfb" 2>/dev/null || true; }
trap cleanup EXIT
export DISPLAY=$display
for _ in $(seq 100); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.05; done
fail() { echo "FAIL: $*"; cat "$out/scale2-game.err"; exit 1; }

# "WxH+X+Y" of the visible window of scene $1 (its role), waiting up to 10 s. A window may
# vanish while xdotool walks the tree, so each search may fail and is simply tried again.
window() {
  local id
  for _ in $(seq 100); do
    id=$(for w in $(xdotool search --onlyvisible --name . 2>/dev/null); do
      xprop -id "$w" WM_WINDOW_ROLE 2>/dev/null | grep -q "= \"$1\"$" && echo "$w" && break
    done)
    if [ -n "$id" ]; then
      # xwininfo, not xdotool: xdotool adds a child window's place to itself (the scenes are
      # child windows of the stage), giving twice their place on the screen.
      xwininfo -id "$id" | awk '/Absolute upper-left X/{x=$NF} /Absolute upper-left Y/{y=$NF}
        /Width:/{w=$NF} /Height:/{h=$NF} END{print w "x" h "+" x "+" y}'
      return 0
    fi
    sleep 0.1
  done
  return 1
}

# Screenshot $1.png of the window at geometry $2, retried until each 2 x 2 block is one colour.
blocks() {
  local differing
  for _ in $(seq 20); do
    import -window root -crop "$2" +repage "$out/$1.png"
    convert "$out/$1.png" -sample 50% -sample 200% "$out/$1-blocks.png"
    differing=$(compare -metric AE "$out/$1.png" "$out/$1-blocks.png" null: 2>&1 || true)
    if [ "$differing" = 0 ]; then rm "$out/$1-blocks.png"; return 0; fi
    sleep 0.2
  done
  fail "$1: $differing pixels differ from their 2 x 2 block"
}

"$game" --scale 2 2>"$out/scale2-game.err" & game_pid=$!

splash=$(window Splash) || fail "no splash"
[ "$splash" = "800x632+624+452" ] || fail "splash at $splash"
blocks scale2-splash "$splash"

picker=$(window Lingua) || fail "no language window"
[ "$picker" = "454x240+796+648" ] || fail "picker at $picker"
sleep 0.3
import -window root -crop "$picker" +repage "$out/scale2-language.png"
xdotool key Return
box=$(window MyMsgBox) || fail "no dialogue box"
[ "$box" = "944x278+552+1226" ] || fail "dialogue box at $box"
xdotool key Return

house=$(window Maison) || fail "no house"
[ "$house" = "786x626+630+454" ] || fail "house at $house"
blocks scale2-house "$house"
# The jeep's middle, (1365, 3960) twips into the client area, in screen pixels.
xdotool mousemove $((630 + 2 + 2 * 91)) $((454 + 2 + 2 * 264)) click 1
road=$(window Chemin) || fail "no road after clicking the jeep"
[ "$road" = "1168x588+440+474" ] || fail "road at $road"

xdotool key Escape
for _ in $(seq 50); do xdotool search --onlyvisible --name "^Are you Sure" >/dev/null 2>&1 && break; sleep 0.1; done
xdotool search --onlyvisible --name "^Are you Sure" >/dev/null 2>&1 || fail "Esc did not ask"
xdotool key Return
for _ in $(seq 100); do kill -0 "$game_pid" 2>/dev/null || break; sleep 0.05; done
kill -0 "$game_pid" 2>/dev/null && fail "the game did not end after Yes"
wait "$game_pid" || fail "the game ended with status $?"
game_pid=

for factor in 2.5 3; do
  QT_SCREEN_SCALE_FACTORS=$factor "$game" 2>"$out/scale2-game.err" & game_pid=$!
  splash=$(window Splash) || fail "no splash at a screen factor of $factor"
  [ "$splash" = "800x632+624+452" ] || fail "splash at $splash at a screen factor of $factor"
  kill "$game_pid"; wait "$game_pid" 2>/dev/null || true
  game_pid=
done
echo "PASS"
