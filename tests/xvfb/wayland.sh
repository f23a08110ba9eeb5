#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The real game on Wayland: weston runs as a window in a private Xvfb, so xdotool's keys and clicks
# reach it as a real seat's input. The compositor places the windows itself; the test finds them on
# weston's screen by their pictures, opens the language menu, plays to the road and quits with Esc
# then Yes.
set -euo pipefail
game=$1
out=$2
source "$(dirname "$0")/lib.sh"
if ! command -v weston >/dev/null; then
  echo "SKIP: weston is not installed (scripts/setup.sh installs it)"
  exit 77
fi
start_xvfb
wayland_log=$out/wayland-client.log
fail() {
  echo "FAIL: $*"
  echo "The last screen: $out/wayland-screen.png; the game's protocol log: $wayland_log"
  exit 1
}

# Weston's own idle timer would blank its screen after a while: no idle time.
socket=tobi-weston-$$
weston -B x11-backend.so --use-pixman --width=1024 --height=768 --idle-time=0 --no-config \
  -S "$socket" --log="$out/weston.log" &
weston=$!
for _ in $(seq 100); do [ -S "$XDG_RUNTIME_DIR/$socket" ] && break; sleep 0.05; done
[ -S "$XDG_RUNTIME_DIR/$socket" ] || fail "weston did not start"

game_log=$wayland_log
WAYLAND_DISPLAY=$socket QT_QPA_PLATFORM=wayland WAYLAND_DEBUG=client "$game" --trace "$out/wayland.trace" 2>"$wayland_log" &
game_pid=$!

# "WxH+X+Y" of what differs from the backdrop below weston's panel (the panel is 32 px; the pointer
# is parked on it), or of the pure blue with $1 = blue.
box_on_screen() {
  import -window root "$out/wayland-screen.png"
  if [ "${1:-}" = blue ]; then
    convert "$out/wayland-screen.png" -fill black +opaque '#0000ff' -trim -format '%wx%h%X%Y' info:
  else
    convert "$out/wayland-screen.png" -crop 1024x728+0+40 +repage -trim -format '%wx%h%X%Y' info: \
      | awk -F'[x+]' '{print $1 "x" $2 "+" $3 "+" $4 + 40}'
  fi
}

# Waits up to $2 s for what is on screen to be $1 pixels large; prints its "WxH+X+Y".
window_sized() {
  local deadline=$((SECONDS + $2)) box
  while [ $SECONDS -le "$deadline" ]; do
    box=$(box_on_screen)
    [ "${box%%+*}" = "$1" ] && echo "$box" && return 0
    sleep 0.1
  done
  echo "$box"
  return 1
}

has_keyboard Language 15 || fail "no language window"
# The blue inside the picker's frame shows it whole on the screen.
for _ in $(seq 50); do
  picker=$(box_on_screen blue)
  [ "${picker%%+*}" = 221x94 ] && break
  sleep 0.1
done
read -r w h x y <<<"$(tr 'x+' '  ' <<<"$picker")"
[ "${w}x$h" = 221x94 ] && [ "$x" -ge 0 ] && [ "$y" -ge 32 ] && [ $((x + w)) -le 1024 ] && [ $((y + h)) -le 768 ] \
  || fail "the picker is not whole on the screen: blue at $picker"
# Weston's pointer starts at its corner and then follows the X pointer's motion from wherever the
# first move found it: moved to the corner first, the two agree (without it, the click below
# landed on the panel's terminal launcher).
xdotool mousemove 0 0
sleep 0.2
# The choice list's menu opens right below the list, placed against its own window (11, 76 px in).
xdotool mousemove $((x + 206)) $((y + 42)) click 1
for _ in $(seq 40); do grep -q 'xdg_popup@[0-9]*\.configure(' "$wayland_log" && break; sleep 0.05; done
menu=$(grep -o 'xdg_popup@[0-9]*\.configure([0-9-]*, [0-9-]*' "$wayland_log" | tail -1 | sed 's/.*(//')
[ "$menu" = "11, 76" ] || fail "the language menu at (${menu:-nowhere}) in its window"
xdotool key Escape
sleep 0.3
xdotool mousemove 500 0 key Return

# The box is drawn inside the stage, which has the keyboard.
for _ in $(seq 100); do grep -q 'dialog title="Tobi Lanzetti"' "$out/wayland.trace" 2>/dev/null && break; sleep 0.1; done
grep -q 'dialog title="Tobi Lanzetti"' "$out/wayland.trace" || fail "Enter at the picker did not lead to the dialogue box"
has_keyboard "Tobi Game" 10 || fail "the stage does not have the keyboard"
# The first Enter's release went to the closed picker: a press within a second is taken for its repeat.
sleep 1.1
xdotool key Return
# The house alone on the black backdrop: its 391 x 311 picture, its frame as dark as the backdrop.
house=$(window_sized 391x311 10) || fail "no house on the screen (saw $house)"
read -r _ _ x y <<<"$(tr 'x+' '  ' <<<"$house")"
# The jeep's middle: the client area's corner + (1365, 3960) twips.
xdotool mousemove $((x + 91)) $((y + 264)) click 1 mousemove 500 0
road=$(window_sized 582x292 10) || fail "no road after clicking the jeep (saw $road)"
alive || fail "the game ended"

quit_with_esc_on_wayland
echo "PASS"
