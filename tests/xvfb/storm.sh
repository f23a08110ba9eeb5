#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A storm of real input for $2 seconds: random clicks, quick and held keys, pointer moves over
# whatever is on screen, Esc and close requests, every quit question answered No. A game that
# ends cleanly (the story's end, a Cancel) is started again; a crash, a restart without its picker,
# or a game that at the end has gone or, in a play scene, no longer answers Esc, fails. A storm of
# five minutes or more (`make soak`) also checks that resident memory grew by under 2 MB over its
# last stretch (up to two minutes) in scenes already shown (see note_scenes); a shorter one
# (CTest's minute) never gets such a stretch, so it leaves memory to the soak. With STORM_LOG set, every tenth action appends
# "seconds rss-kB restarts roles..." to that file.
set -euo pipefail
game=$1
seconds=$2
x_close=$3
source "$(dirname "$0")/lib.sh"
start_xvfb
RANDOM=${STORM_SEED:-7}

rss_kb() { awk '/VmRSS/{print $2}' "/proc/$game_pid/status" 2>/dev/null || echo 0; }
# The roles (scene names) of the game's viewable windows, those inside the stage included.
roles_up() {
  local id
  for id in $(xwininfo -root -tree | awk '/^ +0x/{print $1}'); do
    xwininfo -id "$id" 2>/dev/null | grep -q IsViewable || continue
    xprop -id "$id" WM_WINDOW_ROLE 2>/dev/null | sed -n 's/.*= "\(.*\)"$/\1/p'
  done | sort -u | tr '\n' ' '
}
# The first showing of a scene loads its pictures, sounds and window once, so memory is measured
# over a stretch that shows no new scene: its baseline is taken a minute after the game started or
# after the newest scene appeared, whichever is later. A new scene or a restart starts it over.
new_stretch() { baseline_rss= baseline_at= settle_until=$((SECONDS + 60)); }
note_scenes() {
  local role new=
  for role in $(roles_up); do
    case "$seen" in *" $role "*) ;; *) seen="$seen$role " new=1 ;; esac
  done
  [ -z "$new" ] || new_stretch
  if [ -z "$baseline_rss" ] && [ $SECONDS -ge "$settle_until" ]; then baseline_rss=$(rss_kb) baseline_at=$SECONDS; fi
}
measured() { if [ -n "$baseline_at" ]; then echo $((SECONDS - baseline_at)); else echo 0; fi; }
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
  picker_with_keyboard 10 >/dev/null || fail "no picker after a restart"
  xdotool key Return
  seen=" "
  new_stretch
}

keys=(Return space Up Down d Tab Left Right a Escape)
restarts=0 actions=0 seen=" "
new_stretch
start_game
picker_with_keyboard 10 >/dev/null || fail "no picker"
xdotool key Return
end=$((SECONDS + seconds))
# A long storm measures memory, and goes on past its time (up to twice it) until two minutes
# have been measured.
measures_memory=
[ "$seconds" -lt 300 ] || measures_memory=1
min_measured=${measures_memory:+120}
while [ $SECONDS -lt $end ] || { [ "$(measured)" -lt "${min_measured:-0}" ] && [ $SECONDS -lt $((end + seconds)) ]; }; do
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
  note_scenes
  if [ -n "${STORM_LOG:-}" ] && [ $((actions % 10)) -eq 0 ]; then echo "$SECONDS $(rss_kb) $restarts $(roles_up)" >>"$STORM_LOG"; fi
done

answer_no
keep_running
last_rss=$(rss_kb)
echo "storm: $actions actions in $SECONDS s, $restarts clean restarts, scenes shown:$seen"
if [ -z "$measures_memory" ]; then
  echo "storm: memory is not checked in a storm under five minutes; make soak checks it"
elif [ -n "$baseline_rss" ]; then
  echo "storm: resident memory $baseline_rss kB at $baseline_at s, $last_rss kB at the end, $(measured) s later with no new scene"
  [ $((last_rss - baseline_rss)) -lt 2048 ] || fail "resident memory grew from $baseline_rss to $last_rss kB"
else
  fail "the storm never stayed a minute in scenes already shown, so memory was not measured"
fi
# Still answering: in a play scene Esc brings the question, elsewhere the game is at least alive.
if window_of Maison 0 >/dev/null 2>&1 || window_of Chemin 0 >/dev/null 2>&1 || window_of MezzoStadio 0 >/dev/null 2>&1; then
  if ! window_of MyMsgBox 0 >/dev/null 2>&1; then answers_esc || fail "Esc unanswered after the storm"; fi
fi
alive || fail "the game ended"
echo "PASS"
