#!/usr/bin/env bash
# A storm of real input for $2 seconds: random clicks, quick and held keys, pointer moves over
# whatever is on screen, Esc and close requests, every quit question answered No. A game that
# ends cleanly (the story's end, a Cancel) is started again; a crash fails. At the end the game
# still answers, and over a long storm its memory after the first minute grew by under 2 MB.
set -euo pipefail
game=$1
seconds=$2
x_close=$3
source "$(dirname "$0")/lib.sh"
start_xvfb
RANDOM=${STORM_SEED:-7}

rss_kb() { awk '/VmRSS/{print $2}' "/proc/$game_pid/status" 2>/dev/null || echo 0; }
question_up() { xwininfo -root -tree | grep -q '"Are you Sure?'; }
answer_no() {
  for _ in $(seq 10); do question_up || return 0; xdotool key Escape; sleep 0.1; done
}
# The story may end by itself (status 0): then it starts again. Any other ending is a failure.
keep_running() {
  alive && return 0
  local status=0
  wait "$game_pid" || status=$?
  [ "$status" -eq 0 ] || fail "the game ended with status $status during the storm"
  restarts=$((restarts + 1))
  start_game
  window_of Lingua 10 >/dev/null || fail "no picker after a restart"
  xdotool key Return
  first_rss= started=$SECONDS
}

keys=(Return space Up Down d Tab Left Right a Escape)
restarts=0 actions=0 first_rss= started=$SECONDS
start_game
window_of Lingua 10 >/dev/null || fail "no picker"
xdotool key Return
end=$((SECONDS + seconds))
while [ $SECONDS -lt $end ]; do
  case $((RANDOM % 8)) in
    0|1) xdotool mousemove $((RANDOM % 1024)) $((RANDOM % 768)) click $((1 + RANDOM % 3)) ;;
    2) xdotool mousemove $((RANDOM % 1024)) $((RANDOM % 768)) ;;
    3|4) xdotool key "${keys[RANDOM % ${#keys[@]}]}" ;;
    5) key=${keys[RANDOM % 5]}; xdotool keydown "$key"; sleep "0.$((RANDOM % 9))"; xdotool keyup "$key" ;;
    6) for _ in $(seq 20); do xdotool mousemove $((300 + RANDOM % 400)) $((220 + RANDOM % 320)) click 1; done ;;
    7) id=$(xwininfo -root -children | awk '/^ +0x/{print $1}' | shuf -n 1 --random-source=<(yes "$RANDOM"))
       [ -n "$id" ] && "$x_close" "$id" 2>/dev/null || true ;;
  esac
  actions=$((actions + 1))
  sleep 0.05
  answer_no
  keep_running
  if [ -z "$first_rss" ] && [ $((SECONDS - started)) -ge 60 ]; then first_rss=$(rss_kb); fi
done

answer_no
keep_running
last_rss=$(rss_kb)
echo "storm: $actions actions, $restarts clean restarts, resident memory ${first_rss:-?} kB after a minute, $last_rss kB at the end"
if [ -n "$first_rss" ]; then
  [ $((last_rss - first_rss)) -lt 2048 ] || fail "resident memory grew from $first_rss to $last_rss kB"
fi
# Still answering: in a play scene Esc brings the question, elsewhere the game is at least alive.
if window_of Maison 0 >/dev/null 2>&1 || window_of Chemin 0 >/dev/null 2>&1 || window_of MezzoStadio 0 >/dev/null 2>&1; then
  if ! window_of MyMsgBox 0 >/dev/null 2>&1; then answers_esc || fail "Esc unanswered after the storm"; fi
fi
alive || fail "the game ended"
echo "PASS"
