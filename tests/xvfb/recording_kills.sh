#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# recording_kills.sh GAME OUT SESSIONS: sessions of random real input, each with its thread
# stopped for 0.3 s (kill -STOP, then -CONT) at a random moment, each ended by SIGKILL at a random
# moment (at once, with the quit question open, or within 0.3 s of a second stall) unless the
# input quit the game first. The recording of each, replayed, must give the real trace again: the
# same lines in the same order, each within TRACE_TOLERANCE_MS (default 100), and status 0: a
# 0.3 s stall the recording missed would show as 200 ms or more. A kill inside a pass of the loop,
# between lines the game writes at one instant, would leave the replay running that pass whole;
# most passes take well under a millisecond (a scene change some more), and the last stall's kill
# waits a random moment rather than landing in the pass that wakes from it. Prints the figures:
# sessions, ways of ending, lines compared, the largest time difference. KILLS_SEED plays the same
# random sessions again.
set -euo pipefail
game=$1
out=$2
sessions=${3:-4}
source "$(dirname "$0")/lib.sh"
replay=$(dirname "$game")/tobi-replay
tolerance=$trace_tolerance_ms
seed=${KILLS_SEED:-$((RANDOM * 32768 + RANDOM))}
RANDOM=$seed
echo "seed $seed (KILLS_SEED=$seed plays these sessions again)"
start_xvfb

keys=(Return space Up Down Left Right d a Tab Escape)
question_up() { xwininfo -root -tree | grep -q '"Are you Sure?'; }
stall() { kill -STOP "$game_pid"; sleep 0.3; kill -CONT "$game_pid"; }
random_action() {
  case $((RANDOM % 6)) in
    0|1) xdotool key "${keys[RANDOM % ${#keys[@]}]}" ;;
    2) local key=${keys[1 + RANDOM % 7]}; xdotool keydown "$key"; sleep "0.$((RANDOM % 6))"; xdotool keyup "$key" ;;
    3|4) xdotool mousemove $((200 + RANDOM % 600)) $((200 + RANDOM % 400)) click 1 ;;
    5) sleep "0.$((RANDOM % 8))" ;;
  esac
}

declare -A endings=()
lines=0 worst=0
for n in $(seq "$sessions"); do
  record=$out/session-$n
  rm -rf "$record"
  start_game
  picker_with_keyboard 10 >/dev/null || fail "session $n: no picker"
  xdotool key Return
  lasts=$((1500 + RANDOM % 7000))
  stall_at=$((RANDOM % lasts))
  began=$(now_ms)
  stalled=
  while alive && [ $(($(now_ms) - began)) -lt "$lasts" ]; do
    random_action
    if [ -z "$stalled" ] && [ $(($(now_ms) - began)) -ge "$stall_at" ] && alive; then stall; stalled=1; fi
    sleep 0.05
  done
  way=
  if alive; then
    case $((RANDOM % 3)) in
      0) way="killed" ;;
      1) if ! question_up; then
           xdotool key Escape
           for _ in $(seq 30); do question_up && break; sleep 0.05; done
         fi
         if question_up; then way="killed with the quit question open"; else way="killed"; fi ;;
      2) stall; sleep "0.$((RANDOM % 3))$((RANDOM % 10))"; way="killed after a stall" ;;
    esac
    kill -KILL "$game_pid"
    wait "$game_pid" 2>/dev/null || true
  else
    status=0
    wait "$game_pid" || status=$?
    [ "$status" -eq 0 ] || fail "session $n: the game ended with status $status"
    way="quit"
  fi
  game_pid=
  endings[$way]=$((${endings[$way]:-0} + 1))

  status=0
  QT_QPA_PLATFORM=offscreen "$replay" "$record/session.replay" >"$record/replayed.trace" 2>"$record/replay.err" || status=$?
  [ "$status" -eq 0 ] || fail "session $n ($way): the replay ended with status $status: $(grep -m3 ' error \| stall ' "$record/replayed.trace")"
  if ! compared=$(python3 "$(dirname "$0")/compare_traces.py" "$record/real.trace" "$record/replayed.trace" "$tolerance"); then
    fail "session $n ($way): the replay differs from the real game (in $record): $compared"
  fi
  read -r count difference < <(sed -n 's/^same \([0-9]*\) lines; largest time difference \([0-9]*\) ms.*/\1 \2/p' <<<"$compared")
  echo "session $n: $way after $lasts ms of input, $count lines, largest time difference $difference ms"
  lines=$((lines + count))
  [ "$difference" -le "$worst" ] || worst=$difference
done

summary=
for way in "${!endings[@]}"; do summary="$summary, ${endings[$way]} $way"; done
echo "$sessions sessions${summary}; $lines lines compared; largest time difference $worst ms"
echo "PASS"
