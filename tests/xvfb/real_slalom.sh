#!/usr/bin/env bash
# The story played with real keys and clicks from the splash to the slalom's finish: the house,
# the road's question answered Yes, the stadium arrival and the coach's box. In the slalom, Down
# held from the start through the X server's auto-repeat moves Tobi steadily out of the lane
# (nineteen moves, about 950 ms) and the training starts over; then a clean run steered with
# keydown and keyup hands over to the penalty. Screenshots of the stadium and the slalom stay in
# the output folder.
set -euo pipefail
game=$1
out=$2
source "$(dirname "$0")/lib.sh"
start_xvfb

now_ms() { echo $(($(date +%s%N) / 1000000)); }
# Sleeps until $1 on the now_ms clock. A step more than 120 ms late (a loaded machine) could
# steer wrong, and fails the run unless $2 says lateness is harmless.
at() {
  local wait=$(($1 - $(now_ms)))
  [ "$wait" -ge -120 ] || [ -n "${2:-}" ] || fail "the test ran ${wait#-} ms late for a step"
  [ "$wait" -gt 0 ] && sleep "$(printf '%d.%03d' $((wait / 1000)) $((wait % 1000)))"
  return 0
}
# True while a window named $1 (a box's title) exists; quicker than window_of for timing.
box_named() { xwininfo -root -tree | grep -qF "\"$1 — Tobi Game\""; }
# Enter, a second after the last one: the release of an Enter that closed its window is lost,
# and the game takes a press of a key still down within a second as its repeat.
last_return=0
enter() {
  at $((last_return + 1100)) late-ok
  xdotool key Return
  last_return=$(now_ms)
}
# Answers the box titled $1 with Enter, waiting up to $2 s for it.
answer_box() {
  local box
  box=$(window_of MyMsgBox "$2") || fail "no box '$1'"
  [ "$(title_of "$box")" = "$1 — Tobi Game" ] || fail "box named '$(title_of "$box")', expected '$1'"
  enter
  for _ in $(seq 100); do box_named "$1" || return 0; sleep 0.02; done
  fail "the box '$1' stayed after Enter"
}
shot() { import -window root -crop "$(geometry_of "$1" 1)" +repage "$out/$2"; }

# Down is held for about 950 ms below: the server's repeats must start within that time.
read -r delay rate < <(xset q | awk '/auto repeat delay/{print $4, $7}')
[ "$(xset q | awk '/auto repeat:/{print $3}')" = on ] || fail "auto-repeat is off"
[ "$delay" -lt 900 ] || fail "an auto-repeat delay of $delay ms does not start within the hold"

start_game
window_of Lingua 10 >/dev/null || fail "no picker"
enter
answer_box "Tobi Lanzetti" 5
window_of Maison 5 >/dev/null || fail "no house"
xdotool mousemove $((315 + 1 + 91)) $((227 + 1 + 264)) click 1
road=$(geometry_of Chemin 10) || fail "no road after clicking the jeep"
[ "$road" = "584x294+220+237" ] || fail "road at $road"
# A click down the road, at (600, 3700) twips, drives the jeep left to the fork and its question.
xdotool mousemove $((220 + 1 + 40)) $((237 + 1 + 247)) click 1
answer_box "Tobi Lanzetti" 5

# The arrival: Tobi reaches the centre spot about 6.3 s after the stadium shows, arms raised.
window_of Stadio 5 >/dev/null || fail "no stadium after answering Yes"
arrived=$(now_ms)
at $((arrived + 8000))
shot Stadio xvfb-stadium.png
answer_box "Amilcare Pellacani (Coach of Brescia)" 20

# Each attempt: the rules box, answered late on purpose so that the countdown counts from the
# answer: 3, 2, 1 and "Go!" a second apart, the run on the fifth second, the first step 100 ms on.
start_attempt() {
  window_of MezzoStadio 5 >/dev/null || fail "no slalom"
  window_of MyMsgBox 5 >/dev/null || fail "no rules box"
  sleep 1.3
  answer_box "Amilcare Pellacani" 1
  answer=$last_return
  go=$((answer + 5100))
}

# 1. Down held from the start: nineteen moves of 80 twips every 50 ms leave the lane, however
# many repeats the server sends meanwhile.
start_attempt
at $((answer + 2100))
shot MezzoStadio xvfb-slalom-countdown.png
at $((go + 50))
pressed=$(now_ms)
xdotool keydown Down
until box_named "Tobi Lanzetti"; do
  [ $(($(now_ms) - pressed)) -lt 3000 ] || { xdotool keyup Down; fail "Down held for 3 s did not lose"; }
  sleep 0.01
done
took=$(($(now_ms) - pressed))
xdotool keyup Down
[ "$took" -ge 900 ] && [ "$took" -le 1500 ] || fail "Down held lost after $took ms, expected about 950"
echo "Down held (repeat after $delay ms, $rate/s): lost after $took ms"
answer_box "Tobi Lanzetti" 1

# 2. The rules box again, then a clean run. Tobi's centre meets the cones 2.0, 3.0, 4.4, 5.6 and
# 6.8 s after the first step, and each hold falls between two cones with 200 ms to spare: 11
# moves down, 14 up, 14 down, 14 up keep Top at 3480, 4360, 3240, 4360, 3240, at least 4 moves
# from every cone's and the lane's limits.
start_attempt
slalom=$(geometry_of MezzoStadio 1)
steer() {
  at $((go + $2))
  xdotool keydown "$1"
  at $((go + $3))
  xdotool keyup "$1"
}
steer Down 2200 2750
steer Up 3200 3900
# Past the third cone; taken aside so that the steering keeps its time.
import -window root -crop "$slalom" +repage "$out/xvfb-slalom.png" &
steer Down 4600 5300
steer Up 5800 6500

# The finish comes 8 s after the first step; the penalty is not built yet, so the story ends.
while alive && [ "$(now_ms)" -lt $((go + 9500)) ]; do
  box_named "Tobi Lanzetti" && fail "Tobi lost the clean run"
  sleep 0.02
done
if alive; then
  window_of But 2 >/dev/null || fail "the slalom did not hand over after the finish"
  echo "the penalty scene took over"
else
  ended=$(($(now_ms) - go))
  wait "$game_pid" || fail "the game ended with status $?"
  game_pid=
  [ "$ended" -ge 7950 ] || fail "the story ended $ended ms after the first step, before the finish"
  echo "the slalom was won and the story ended at the penalty hand-over, $ended ms after the first step"
fi
echo "PASS"
