#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# --window under openbox: the stage is an ordinary window the size of the game's screen with the
# scenes centred in it; F11 fills the screen and Alt+Enter gives the window back, the scenes staying
# centred; neither key reaches a scene (Enter still answers the box after them), and each switch
# writes its line in the trace. A window the player moved stays where it was put, through the
# switches and the scenes that follow. A larger window or screen draws the scenes by the largest
# whole factor that fits, centred.
set -euo pipefail
game=$1
out=$2
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/desktops.sh"
mkdir -p "$out"
start_xvfb 2200x1700x24
start_desktop openbox

"$game" --window --trace "$out/window.trace" --record "$out/window.rec" &
game_pid=$!
window_of Lingua 15 >/dev/null || fail "no picker"
enter
window_of MyMsgBox 10 >/dev/null || fail "no opening line"

# "W H X Y" of a window.
place() { geometry_of "$1" 5 | tr 'x+' '  '; }
# The stage's size, and the house's size and place inside it: "W H HW HH DX DY".
house_in_stage() {
  local sw sh sx sy hw hh hx hy
  read -r sw sh sx sy <<<"$(place Inizio)"
  read -r hw hh hx hy <<<"$(place Maison)"
  echo "$sw $sh $hw $hh $((hx - sx)) $((hy - sy))"
}
# The house is 393 x 313 at (315, 227) of a 1024 x 768 game screen.
expect_stage() {
  local got
  for _ in $(seq 50); do
    got=$(house_in_stage)
    [ "$got" = "$1" ] && return 0
    sleep 0.1
  done
  fail "$2: stage and house at '$got', expected '$1'"
}
# Waits for the game to take a switch: its line in the trace.
expect_switch() {
  for _ in $(seq 50); do grep -q "$1\$" "$out/window.trace" && return 0; sleep 0.1; done
  fail "$2 was not taken: $(tail -3 "$out/window.trace")"
}
expect_stage "1024 768 393 313 315 227" "--window"
# The player moves the window; the game never moves it back.
stage=$(window_of Inizio 5)
corner() { xwininfo -id "$stage" | awk '/Absolute upper-left X/{x=$NF} /Absolute upper-left Y/{y=$NF} END{print x "+" y}'; }
placed=$(corner)
xdotool windowmove "$stage" 40 30
for _ in $(seq 50); do [ "$(corner)" != "$placed" ] && break; sleep 0.1; done
moved=$(corner)
[ "$moved" != "$placed" ] || fail "the window could not be moved"
expect_in_place() {
  for _ in $(seq 10); do [ "$(corner)" = "$moved" ] || fail "$1: the window moved from $moved to $(corner)"; sleep 0.1; done
}
xdotool key F11
expect_switch "full screen on" "F11"
# The screen is 2200 x 1700: the game screen is drawn twice as large (2048 x 1536), centred.
expect_stage "2200 1700 786 626 706 536" "after F11"
xdotool key alt+Return
expect_switch "full screen off" "Alt+Enter"
expect_stage "1024 768 393 313 315 227" "after Alt+Enter"
expect_in_place "after Alt+Enter"
# Neither switch reached the box: Enter still answers it.
grep -q "answer" "$out/window.trace" && fail "a switch answered the box"
enter
for _ in $(seq 50); do grep -q "answer" "$out/window.trace" && break; sleep 0.1; done
grep -q "answer" "$out/window.trace" || fail "Enter after the switches did not reach the box"
expect_in_place "after the box"
# The player makes the window larger: twice as large fits in 2100 x 1600, centred.
xdotool windowsize "$stage" 2100 1600
expect_stage "2100 1600 786 626 656 486" "a larger window"
# A click lands where it is drawn: 2 screen pixels are one game pixel, 15 twips; the house's
# client area starts inside its frame, one game pixel in.
read -r _ _ hx hy <<<"$(place Maison)"
xdotool mousemove $((hx + 182)) $((hy + 526)) click 1
for _ in $(seq 50); do grep -q " click " "$out/window.rec" && break; sleep 0.1; done
grep -q " click 1350 3930\( 1\)\?$" "$out/window.rec" || fail "the click was taken as: $(grep " click " "$out/window.rec")"
echo "PASS"
