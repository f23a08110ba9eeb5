#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Keys the game has no use for still reach the scene: comma, period, egrave (which the US layout
# lacks: xdotool types it through a borrowed keycode), AltGr (ISO_Level3_Shift), Caps Lock and
# keypad + each end the game once the credits' roll has stopped, and in the slalom, with Down
# held, each one's release stops Tobi before he leaves the lane. The game starts at those scenes
# (tobi-from-scene), one game for each key after the credits, all rolling at once.
set -euo pipefail
from_scene=$1
game_folder=$2
out=$3
source "$(dirname "$0")/lib.sh"
start_xvfb

keys=(comma period egrave ISO_Level3_Shift Caps_Lock KP_Add)

# --- After the credits ------------------------------------------------------------------------
declare -A credits_pid
stop_credits() {
  for pid in "${credits_pid[@]}"; do kill "$pid" 2>/dev/null || true; done
  cleanup
}
trap stop_credits EXIT
for key in "${keys[@]}"; do
  "$from_scene" "$game_folder" Credits &
  credits_pid[$key]=$!
done

# The stage of the game with process $1 (Qt names its process on each top-level window), and
# the credits' window inside it: "STAGE CREDITS".
credits_window_of() {
  local stage id
  for _ in $(seq 200); do
    for stage in $(xwininfo -root -children | awk '/^ +0x/{print $1}'); do
      xprop -id "$stage" WM_WINDOW_ROLE _NET_WM_PID 2>/dev/null | tr '\n' ' ' | grep -qE "= \"Inizio\" .*= $1 *$" || continue
      for id in $(xwininfo -id "$stage" -children | awk '/^ +0x/{print $1}'); do
        xprop -id "$id" WM_WINDOW_ROLE 2>/dev/null | grep -q '= "Credits"$' && xwininfo -id "$id" | grep -q IsViewable \
          && { echo "$stage $id"; return 0; }
      done
    done
    sleep 0.05
  done
  return 1
}
declare -A credits_window
for key in "${keys[@]}"; do
  credits_window[$key]=$(credits_window_of "${credits_pid[$key]}") || fail "no credits for the game of $key"
done
rolling=$(now_ms)

# The roll lasts 620 moves 50 ms apart, 31 s; the last window shown began last.
at $((rolling + 31500))
for key in "${keys[@]}"; do
  read -r stage id <<<"${credits_window[$key]}"
  xdotool windowraise "$stage" windowfocus --sync "$stage"
  # Still rolling on a busy machine: wait until two pictures half a second apart agree.
  geometry=$(xwininfo -id "$id" | awk '/Absolute upper-left X/{x=$NF} /Absolute upper-left Y/{y=$NF} /Width:/{w=$NF} /Height:/{h=$NF} END{print w "x" h "+" x "+" y}')
  for _ in $(seq 20); do
    import -window root -crop "$geometry" +repage "$out/credits-a.png"
    sleep 0.5
    import -window root -crop "$geometry" +repage "$out/credits-b.png"
    cmp -s "$out/credits-a.png" "$out/credits-b.png" && break
  done
  cmp -s "$out/credits-a.png" "$out/credits-b.png" || fail "the credits of the game of $key still roll"
  game_pid=${credits_pid[$key]}
  xdotool key "$key"
  ends_game 5 "$key after the credits"
  unset "credits_pid[$key]"
  echo "$key after the credits ended the game"
done

# --- In the slalom, Down held ----------------------------------------------------------------
# The X server goes on repeating a held key after a tap of a key that does not repeat itself
# (Caps Lock, AltGr), and each repeat is a new press of Down that steers again. This part is about
# the release, so the server repeats nothing: Down held is one press, and Tobi moves until a key
# goes up.
xset -r
game=$from_scene
start_game "$game_folder" MezzoStadio

# Down alone from the start: nineteen moves of 80 twips every 50 ms, about 950 ms, take Tobi out of
# the lane. The box that says so is slow to come the first time; from now on it comes at once.
start_attempt
at $((go + 50))
xdotool keydown Down
window_of MyMsgBox 3 >/dev/null || { xdotool keyup Down; fail "Down held did not take Tobi out of the lane"; }
xdotool keyup Down
lost=$(($(now_ms) - go))
echo "Down held alone: Tobi left the lane after $lost ms"
answer_box "Tobi Lanzetti" 1

for key in "${keys[@]}"; do
  start_attempt
  # The key's release a few moves in must stop him while Down is still held (one xdotool, so that
  # the key comes 250 ms after Down however busy the machine is).
  at $((go + 50))
  xdotool keydown Down sleep 0.25 key "$key"
  while [ "$(now_ms)" -lt $((go + 1400)) ]; do
    box_named "Tobi Lanzetti" && { xdotool keyup Down; fail "$key released with Down held: Tobi went on and left the lane"; }
    sleep 0.02
  done
  xdotool keyup Down
  # He stopped below the first cone, which he must pass above: that loses, two seconds after the
  # first step, and the training starts over. No loss means Down never moved him.
  window_of MyMsgBox 3 >/dev/null || fail "Tobi did not lose at the first cone: Down held did not move him"
  lost=$(($(now_ms) - go))
  [ "$lost" -ge 1800 ] || fail "$key: Tobi lost $lost ms after the first step, before the first cone"
  echo "$key released with Down held: Tobi stopped in the lane (lost at the first cone after $lost ms)"
  answer_box "Tobi Lanzetti" 1
done
quit_with_esc
echo "PASS"
