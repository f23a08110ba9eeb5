#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The real game in a real X server: the splash is mapped centred, the picker follows, Enter puts up
# the backdrop over the whole screen with the dialogue box above its bottom edge, and a real click
# on the jeep walks Tobi to it and hands over to the road. A replay's snapshot of the same moment
# matches the real screen, and Esc then Yes ends the game.
set -euo pipefail
game=$1
replay=$2
out=$3
source "$(dirname "$0")/lib.sh"
start_xvfb

start_game

splash=$(geometry_of Splash 10) || fail "no splash window"
[ "$splash" = "400x316+312+226" ] || fail "splash at $splash, expected 400x316+312+226"
import -window root "$out/xvfb-splash.png"

picker=$(geometry_of Lingua 10) || fail "no language window"
[ "$picker" = "227x120+398+324" ] || fail "picker at $picker"
enter

backdrop=$(geometry_of Inizio 5) || fail "no backdrop"
[ "$backdrop" = "1024x768+0+0" ] || fail "backdrop at $backdrop"
box=$(geometry_of MyMsgBox 5) || fail "no dialogue box"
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
enter

house=$(geometry_of Maison 5) || fail "no house"
[ "$house" = "393x313+315+227" ] || fail "house at $house"
# The jeep's middle: client origin + (1365, 3960) twips.
xdotool mousemove $((315 + 1 + 91)) $((227 + 1 + 264)) click 1
road=$(geometry_of Chemin 10) || fail "no road after clicking the jeep"
[ "$road" = "584x294+220+237" ] || fail "road at $road"
sleep 0.3
import -window root "$out/xvfb-road.png"
kill -0 "$game_pid" || fail "the game ended"

# Esc asks before quitting; Enter takes the default answer, Yes, and the game ends at once.
quit_with_esc
echo "PASS"
