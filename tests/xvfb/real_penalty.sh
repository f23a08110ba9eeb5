#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The whole story with real keys, from the splash to the end of the credits. In the penalty, D
# held down through the X server's auto-repeat counts as one press (the bar grows by one step),
# ten taps add ten steps, the hundredth release fills the bar without shooting and the next one
# shoots into the top corner. "Retry?" answered Retry gives a second penalty; after its shot the
# second button leads to the stadium exit and the credits; a key during the roll does nothing, the
# same key after it ends the game with status 0. The game records itself: the recording, replayed,
# gives the real game's trace again. Screenshots of the penalty, the exit and the credits stay in
# the output folder.
set -euo pipefail
game=$1
out=$2
source "$(dirname "$0")/lib.sh"
start_xvfb

# D is held for 1.5 s below: the server's repeats must start well within that time.
repeat_starts_within 1000
started=$(now_ms)
record=$out/recorded-penalty
play_to_slalom
start_attempt
win_slalom

# The penalty's client area starts one pixel inside its window.
read -r px py < <(geometry_of But 1 | awk -F'[x+]' '{print $3 + 1, $4 + 1}')
# The bar's width in pixels: its top rows are one blue from client x 20 on, up to the frame's
# white inside or its outline.
bar_px() {
  local row
  row=$(import -window root -crop 300x1+$((px + 20))+$((py + 301)) +repage -depth 8 txt:-)
  awk 'NR == 2 {blue = $3} NR > 1 && $3 != blue {exit} NR > 1 {n++} END {print n + 0}' <<<"$row"
}
# $1 power steps: 15 + 43 per step twips (4260 at 99 and 100), 15 twips a pixel; one pixel of
# rounding either way.
bar_is() {
  local twips=$((15 + 43 * $1)) got
  [ "$1" -ge 99 ] && twips=4260
  got=$(bar_px)
  [ $((got * 15 - twips)) -le 15 ] && [ $((twips - got * 15)) -le 15 ] \
    || { shot But xvfb-penalty-bar.png; fail "bar $got px wide, expected $((twips / 15)) for power $1 (see xvfb-penalty-bar.png)"; }
  echo "power $1: bar $got px"
}
# The ball on the penalty spot, (224, 200) pixels into the client area.
ball() { import -window root -crop 16x16+$((px + 224))+$((py + 200)) +repage rgb:- | md5sum; }

# "Press "D"!!!" a second after the scene opens; the countdown ticks on the scene's own second,
# so the clock starts at most four seconds after the box closes.
answer_box "Information" 3
answer=$last_return
at $((answer + 4400))
bar_is 0
on_spot=$(ball)

# 1. D held for 1.5 s: repeated presses, one release, one step.
xdotool keydown d
at $((answer + 5900))
xdotool keyup d
sleep 0.3
bar_is 1
echo "D held for 1.5 s (repeats after $delay ms, $rate a second) counted once"

# 2. Ten taps, ten steps.
xdotool key --delay 30 $(printf 'd %.0s' $(seq 10))
sleep 0.3
bar_is 11

# 3. 89 more taps bring the power to 100 and fill the bar; that release does not shoot.
xdotool key --delay 30 $(printf 'd %.0s' $(seq 89))
sleep 0.4
bar_is 100
[ "$(ball)" = "$on_spot" ] || fail "the ball left the spot before a release at power 100"

# 4. The next release shoots: the ball flies at once, long before the clock would run out.
xdotool key d
tapped=$(now_ms)
until [ "$(ball)" != "$on_spot" ]; do
  [ $(($(now_ms) - tapped)) -lt 1000 ] || fail "the release at power 100 did not shoot"
  sleep 0.05
done
at $((tapped + 1500))
shot But xvfb-penalty.png

# A goal puts "Retry?" three seconds after the ball lands (a miss would say "You must retry!",
# which has a single button). Tab takes the keyboard to the second button, to the exit.
window_of MyMsgBox 6 >/dev/null || fail "no question after the shot"
asked=$(($(now_ms) - tapped))
echo "\"Retry?\" $asked ms after the shooting release"
[ "$asked" -le 7000 ] || fail "the question came $asked ms after the release, not after a shot by it"
answer_box "Tobi Game" 1

# Retry: the penalty again, a hundred and one taps shoot, and this time the second button.
answer_box "Information" 5
at $((last_return + 4400))
xdotool key --delay 30 $(printf 'd %.0s' $(seq 101))
window_of MyMsgBox 10 >/dev/null || fail "no question after the second shot"
answer_box "Tobi Game" 1 1

# The exit: Tobi waves at the centre spot about 3 to 8 s in, walks into the tunnel behind the
# coach, a car drives off, and the credits roll about 22 s in.
window_of UscitaST 3 >/dev/null || fail "the second button did not lead to the stadium exit"
exit_shown=$(now_ms)
at $((exit_shown + 5000))
shot UscitaST xvfb-exit.png
window_of Credits 30 >/dev/null || fail "no credits after the exit"
credits_shown=$(now_ms)
echo "the exit lasted $((credits_shown - exit_shown)) ms"

# The credits: 620 moves 50 ms apart, about 31 s. Space during the roll does nothing.
at $((credits_shown + 6000))
shot Credits xvfb-credits.png
at $((credits_shown + 15000))
xdotool key space
sleep 0.5
alive || fail "a key during the roll ended the game"
window_of Credits 0 >/dev/null || fail "a key during the roll closed the credits"
at $((credits_shown + 32000))
shot Credits xvfb-credits-end.png
sleep 0.5
shot Credits xvfb-credits-end2.png
cmp -s "$out/xvfb-credits-end.png" "$out/xvfb-credits-end2.png" || fail "the credits still roll after 32 s"
xdotool key space
ended=$(now_ms)
for _ in $(seq 100); do alive || break; sleep 0.05; done
alive && fail "space after the roll did not end the game"
wait "$game_pid" || fail "the game ended with status $?"
game_pid=
echo "the game ended with status 0 $(($(now_ms) - ended)) ms after the key; the run took $(($(now_ms) - started)) ms"
replay_agrees
echo "PASS"
