#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The real game on weston (Wayland), run as a window in Xvfb so that xdotool's input reaches it as
# a real seat's: a click on the black stage around the scenes, with the dialogue box open and in
# the house, never hides a scene, reaches no scene and leaves the keyboard where it was, and a
# second start ends at once with status 0 and no window of its own. Inside the stage, which scene
# has the keyboard shows in what a key does there, in the game's trace.
set -euo pipefail
game=$1
out=$2
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/desktops.sh"
mkdir -p "$out"
start_xvfb
start_desktop weston

missed=()
miss() { echo "missed: $*"; missed+=("$*"); }

trace=$out/weston-game.trace
: >"$trace"
# True once the game's trace has $3 (1 by default) lines holding $1, waiting up to $2 s.
traced() {
  for _ in $(seq $(($2 * 20))); do
    [ "$(grep -cF -- "$1" "$trace")" -ge "${3:-1}" ] && return 0
    sleep 0.05
  done
  return 1
}

# A click on the stage in the corner of the screen farthest from what the game shows: all that
# was lit stays lit, the click reaches no scene, and the stage keeps the keyboard.
click_backdrop() {
  local before after w h x y cx cy lines
  lines=$(wc -l <"$trace")
  before=$(lit_area)
  read -r w h x y <<<"$(tr 'x+' '  ' <<<"$before")"
  cx=20 cy=60
  [ $((2 * x + w)) -lt 1024 ] && cx=1000
  [ $((2 * y + h)) -lt 768 ] && cy=740
  xdotool mousemove "$cx" "$cy" click 1 mousemove 500 0
  sleep 0.5
  after=$(brightness "$before")
  if awk -v m="$after" 'BEGIN{exit !(m > 0.1)}'; then
    echo "ok: $before still shows after a click at $cx,$cy"
  else
    import -window root "$out/weston-after-click.png"
    miss "the game's windows at $before went dark (mean $after) after a click on the backdrop at $cx,$cy"
  fi
  if has_keyboard "Tobi Game" 1; then
    echo "ok: the stage keeps the keyboard after the click"
  else
    miss "the stage lost the keyboard to a click on the black"
  fi
  [ "$(wc -l <"$trace")" -eq "$lines" ] && echo "ok: the click reaches no scene" \
    || miss "a click at $cx,$cy on the black reached the game: $(tail -n +$((lines + 1)) "$trace" | head -3 | tr '\n' ' ')"
}

wayland_log=$out/weston-game.log
WAYLAND_DEBUG=client "$game" --trace "$trace" 2>"$wayland_log" &
game_pid=$!
has_keyboard Language 15 || fail "no picker with the keyboard"
xdotool mousemove 500 0
enter
traced 'dialog title="Tobi Lanzetti"' 10 || fail "Enter at the picker did not lead to the dialogue box"
has_keyboard "Tobi Game" 5 || fail "the stage does not have the keyboard"
sleep 0.5
click_backdrop
enter
traced ' answer Niente' 3 && echo "ok: the dialogue box kept the keyboard through the click" \
  || miss "Enter after the click on the black did not close the dialogue box"
# The house alone on the backdrop: its 391 x 311 picture (its frame is as dark as the backdrop).
for _ in $(seq 50); do
  house=$(lit_area)
  [ "${house%%+*}" = 391x311 ] && break
  sleep 0.1
done
[ "${house%%+*}" = 391x311 ] || fail "no house alone on the screen after the dialogue box (saw $house)"
click_backdrop
click_backdrop

# A second start: ends with status 0 within 5 s, without a window of its own (so no second
# backdrop), and the first game's house stays on the screen with the keyboard.
second_log=$out/weston-second-start.log
WAYLAND_DEBUG=client "$game" 2>"$second_log" &
second=$!
for _ in $(seq 100); do kill -0 "$second" 2>/dev/null || break; sleep 0.05; done
second_start_ended "$second"
if grep -q 'get_toplevel(' "$second_log"; then
  miss "a second start opened $(grep -c 'get_toplevel(' "$second_log") windows"
else
  echo "ok: a second start opens no window"
fi
sleep 0.5
[ "$(lit_area)" = "$house" ] && echo "ok: the house still shows alone" || miss "after a second start the screen shows $(lit_area), not the house at $house"
has_keyboard "Tobi Game" 2 && echo "ok: the stage has the keyboard after a second start" \
  || miss "the stage lost the keyboard to a second start"

# Esc then Enter, Yes: the game ends with status 0.
quit_with_esc_on_wayland

if [ ${#missed[@]} -gt 0 ]; then
  fail "under weston: $(printf '%s; ' "${missed[@]}")"
fi
echo "PASS"
