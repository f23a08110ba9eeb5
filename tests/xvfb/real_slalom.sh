#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The story played with real keys and clicks from the splash to the slalom's finish: Esc in the
# house answered No, the road's question answered No then Yes and the police on the way, the
# stadium arrival and the coach's box. In the slalom, Down
# held from the start through the X server's auto-repeat moves Tobi steadily out of the lane
# (nineteen moves, about 950 ms) and the training starts over; then a clean run steered with
# keydown and keyup hands over to the penalty. There the game is killed (SIGKILL): its recording,
# replayed, gives its trace again up to that point. Screenshots of the stadium and the slalom stay
# in the output folder.
set -euo pipefail
game=$1
out=$2
source "$(dirname "$0")/lib.sh"
start_xvfb

# Down is held for about 950 ms below: the server's repeats must start within that time.
repeat_starts_within 900
record=$out/recorded-slalom
play_to_slalom xvfb-stadium.png police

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

# 2. The rules box again, then a clean run to the penalty.
start_attempt
win_slalom xvfb-slalom.png
echo "the slalom was won and the penalty took over $penalty_after ms after the first step"

# 3. Killed in the penalty: the recording replays the session up to the kill.
sleep 1
kill -KILL "$game_pid"
wait "$game_pid" 2>/dev/null || true
game_pid=
replay_agrees
echo "PASS"
