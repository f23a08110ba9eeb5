#!/usr/bin/env bash
# The real game in a real X server: the splash is mapped centred, the picker follows, Enter puts up
# the backdrop over the whole screen with the dialogue box above its bottom edge, and a real click
# on the jeep walks Tobi to it and hands over to the road. A replay's snapshot of the same moment
# matches the real screen, and Esc then Yes ends the game.
set -euo pipefail
game=$1
replay=$2
out=$3
export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-/tmp/tobi-runtime-$(id -u)}
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
export SDL_AUDIODRIVER=dummy
unset QT_QPA_PLATFORM

display=:$((200 + RANDOM % 200))
Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
game_pid=
cleanup() { [ -n "$game_pid" ] && kill "$game_pid" 2>/dev/null; kill "$xvfb" 2>/dev/null || true; }
trap cleanup EXIT
export DISPLAY=$display
for _ in $(seq 100); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.05; done

fail() { echo "FAIL: $*"; xwininfo -root -tree | grep -i "tobi" || true; exit 1; }

# Prints "WxH+X+Y" of the mapped top-level window whose title starts with $1, waiting up to $2 s.
geometry_of() {
  local deadline=$((SECONDS + $2)) line
  while [ $SECONDS -le $deadline ]; do
    line=$(xwininfo -root -tree | grep "\"$1" | grep -v " 1x1+" | head -1 || true)
    if [ -n "$line" ]; then
      local id; id=$(awk '{print $1}' <<<"$line")
      if xwininfo -id "$id" | grep -q "IsViewable"; then
        awk '{for (i=1;i<=NF;i++) if ($i ~ /^[0-9]+x[0-9]+\+/) {print $i; exit}}' <<<"$line"
        return 0
      fi
    fi
    sleep 0.05
  done
  return 1
}

"$game" & game_pid=$!

splash=$(geometry_of "Splash" 10) || fail "no splash window"
[ "$splash" = "400x316+312+226" ] || fail "splash at $splash, expected 400x316+312+226"
import -window root "$out/xvfb-splash.png"

picker=$(geometry_of "Language" 10) || fail "no language window"
[ "$picker" = "227x120+398+324" ] || fail "picker at $picker"
xdotool key Return

backdrop=$(geometry_of "Inizio" 5) || fail "no backdrop"
[ "$backdrop" = "1024x768+0+0" ] || fail "backdrop at $backdrop"
box=$(geometry_of "Tobi Lanzetti" 5) || fail "no dialogue box"
# Centred, 16 pixels above the bottom edge: (1024 - 472) / 2 = 276, 768 - 139 - 16 = 613.
[ "$box" = "472x139+276+613" ] || fail "dialogue box at $box"
printf 'at 3050 key 13\nat 3200 snap %s\nend 3300\n' "$out/replay-house-dialog.png" | env -u DISPLAY "$replay" - >/dev/null 2>&1 \
  || fail "the replay could not take its snapshot"
# The windows may still be painting their first frame: look again for a moment before failing.
for _ in $(seq 20); do
  import -window root "$out/xvfb-house-dialog.png"
  differing=$(compare -metric AE "$out/xvfb-house-dialog.png" "$out/replay-house-dialog.png" /dev/null 2>&1 || true)
  [ "${differing%%.*}" -le 100 ] 2>/dev/null && break
  sleep 0.1
done
[ "${differing%%.*}" -le 100 ] 2>/dev/null || fail "the replay's snapshot differs from the screen in $differing pixels"
xdotool key Return

house=$(geometry_of "Maison" 5) || fail "no house"
[ "$house" = "393x313+315+227" ] || fail "house at $house"
# The jeep's middle: client origin + (1365, 3960) twips.
xdotool mousemove $((315 + 1 + 91)) $((227 + 1 + 264)) click 1
road=$(geometry_of "Chemin" 10) || fail "no road after clicking the jeep"
[ "$road" = "584x294+220+237" ] || fail "road at $road"
sleep 0.3
import -window root "$out/xvfb-road.png"
kill -0 "$game_pid" || fail "the game ended"

# Esc asks before quitting; Enter takes the default answer, Yes, and the game ends at once.
xdotool key Escape
geometry_of "Are you Sure?" 5 >/dev/null || fail "Esc did not ask"
xdotool key Return
for _ in $(seq 100); do kill -0 "$game_pid" 2>/dev/null || break; sleep 0.05; done
if kill -0 "$game_pid" 2>/dev/null; then fail "the game did not end after Yes"; fi
wait "$game_pid" || fail "the game ended with status $?"
game_pid=
echo "PASS"
