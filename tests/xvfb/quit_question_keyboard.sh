#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# No window manager: when the quit question closes, the keyboard goes back to the scene that had
# it. The pointer rests on the black stage around the house, so nothing but the game can give the
# house the keyboard back inside the stage. Esc asks, Esc answers No, and the next Esc must ask
# again, round after round; so after No clicked with the mouse, and after a close request on the
# stage answered No.
set -euo pipefail
game=$1
x_close=$2
source "$(dirname "$0")/lib.sh"
start_xvfb

start_game
picker_with_keyboard 10 >/dev/null || fail "no picker"
enter
answer_box "Tobi Lanzetti" 5
house=$(window_of Maison 5) || fail "no house"
backdrop=$(window_of Inizio 1) || fail "no backdrop"
xdotool mousemove 5 5
# The stage covers the screen: the pointer at (5, 5) rests on its black, left of the house.
read -r _ _ hx _ <<<"$(geometry_of Maison 1 | tr 'x+' '  ')"
[ "$hx" -gt 5 ] || fail "the pointer is on the house, not on the black stage"

# The X focus is the stage's (the backdrop's window) within a second. Inside the stage, the house
# has the keyboard when Esc asks there: each answers_esc below shows it for the round before.
stage_has_focus() {
  for _ in $(seq 20); do
    [ "$(xdotool getwindowfocus)" = "$((backdrop))" ] && return 0
    sleep 0.05
  done
  return 1
}
stage_has_focus || fail "the stage did not have the X focus before the question"
for round in 1 2 3; do
  answers_esc || fail "round $round: Esc with the pointer on the backdrop did not ask, or its No did not close"
  stage_has_focus || fail "round $round: the X focus did not come back to the stage (focus $(xdotool getwindowfocus))"
done
# No clicked with the mouse, the pointer back on the backdrop: Esc asks again.
xdotool key Escape
for _ in $(seq 20); do xwininfo -root -tree | grep -q '"Are you Sure?' && break; sleep 0.05; done
question=$(xwininfo -root -tree | awk '/"Are you Sure\?/{print $1}')
[ -n "$question" ] || fail "Esc did not ask before the click on No"
# No is the right-hand button, 51 px from the box's right edge and 60 px from its top.
read -r x y w < <(xwininfo -id "$question" | awk '/Absolute upper-left X/{x=$NF} /Absolute upper-left Y/{y=$NF} /Width:/{w=$NF} END{print x, y, w}')
xdotool mousemove $((x + w - 51)) $((y + 60)) click 1 mousemove 5 5
stage_has_focus || fail "the keyboard did not come back after a click on No"
answers_esc || fail "Esc did not ask after a click on No"
"$x_close" "$backdrop"
for _ in $(seq 20); do xwininfo -root -tree | grep -q '"Are you Sure?' && break; sleep 0.05; done
xwininfo -root -tree | grep -q '"Are you Sure?' || fail "closing the backdrop did not ask"
xdotool key Escape
stage_has_focus || fail "the keyboard did not come back after closing the backdrop was answered No"
answers_esc || fail "Esc did not ask after closing the backdrop was answered No"
quit_with_esc
echo "the keyboard came back every time"
