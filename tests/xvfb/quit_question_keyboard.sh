#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# No window manager: when the quit question closes, the keyboard goes back to the scene that had
# it. The pointer rests on the backdrop, so nothing but the game can give the keyboard back (the
# server's default focus follows the pointer, and the backdrop takes no keys). Esc asks, Esc
# answers No, and the next Esc must ask again, round after round; so after No clicked with the
# mouse, and after a close request on the backdrop answered No.
set -euo pipefail
game=$1
x_close=$2
source "$(dirname "$0")/lib.sh"
start_xvfb

start_game
window_of Lingua 10 >/dev/null || fail "no picker"
enter
answer_box "Tobi Lanzetti" 5
house=$(window_of Maison 5) || fail "no house"
backdrop=$(window_of Inizio 1) || fail "no backdrop"
xdotool mousemove 5 5
eval "$(xdotool getmouselocation --shell)"
[ "$WINDOW" = "$((backdrop))" ] || fail "the pointer is not on the backdrop"

# The focus is the house's window within a second.
house_has_keyboard() {
  for _ in $(seq 20); do
    [ "$(xdotool getwindowfocus)" = "$((house))" ] && return 0
    sleep 0.05
  done
  return 1
}
house_has_keyboard || fail "the house did not have the keyboard before the question"
for round in 1 2 3; do
  answers_esc || fail "round $round: Esc with the pointer on the backdrop did not ask, or its No did not close"
  house_has_keyboard || fail "round $round: the keyboard did not come back to the house (focus $(xdotool getwindowfocus))"
done
# No clicked with the mouse, the pointer back on the backdrop: Esc asks again.
xdotool key Escape
for _ in $(seq 20); do xwininfo -root -tree | grep -q '"Are you Sure?' && break; sleep 0.05; done
question=$(xwininfo -root -tree | awk '/"Are you Sure\?/{print $1}')
[ -n "$question" ] || fail "Esc did not ask before the click on No"
# No is the right-hand button, 51 px from the box's right edge and 60 px from its top.
read -r x y w < <(xwininfo -id "$question" | awk '/Absolute upper-left X/{x=$NF} /Absolute upper-left Y/{y=$NF} /Width:/{w=$NF} END{print x, y, w}')
xdotool mousemove $((x + w - 51)) $((y + 60)) click 1 mousemove 5 5
house_has_keyboard || fail "the keyboard did not come back after a click on No"
answers_esc || fail "Esc did not ask after a click on No"
"$x_close" "$backdrop"
for _ in $(seq 20); do xwininfo -root -tree | grep -q '"Are you Sure?' && break; sleep 0.05; done
xwininfo -root -tree | grep -q '"Are you Sure?' || fail "closing the backdrop did not ask"
xdotool key Escape
house_has_keyboard || fail "the keyboard did not come back after closing the backdrop was answered No"
answers_esc || fail "Esc did not ask after closing the backdrop was answered No"
quit_with_esc
echo "the keyboard came back every time"
