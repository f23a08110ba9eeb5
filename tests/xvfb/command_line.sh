#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The command line and the start: --help and --version answer without a display, bad options get
# the usage and status 2, as do bad volume, music and speak settings; a scale asked for that does not fit the screen falls back to one that
# does, with one line that says so; a second start brings the running game forward and ends with
# status 0; a game killed outright, or a name held by another user's program, stops no start.
set -euo pipefail
game=$1
out=$2
source "$(dirname "$0")/lib.sh"
err=$out/command-line.err

# 1. Without a display.
(
  unset DISPLAY WAYLAND_DISPLAY
  "$game" --help | grep -q -- '--scale N|auto' || fail "--help does not list --scale"
  [ "$("$game" --version)" = "tobi-game $(sed -n '1s/^tobi-game (\([0-9.]*\)).*/\1/p' "$(dirname "$0")/../../debian/changelog")" ] \
    || fail "--version printed '$("$game" --version)'"
  for flag in --scale --volume --mute --speak; do
    "$game" --help | grep -q -- "$flag" || fail "--help does not list $flag"
  done
  for args in "--bogus" "extra" "--scale" "--scale 9" "--scale=0" "-platform" "--volume" "--volume 101" \
              "--volume=-1" "--volume loud"; do
    # shellcheck disable=SC2086
    status=0; "$game" $args >/dev/null 2>"$err" || status=$?
    [ "$status" = 2 ] || fail "'$args' ended with status $status, not 2"
    grep -q '^usage: tobi-game' "$err" || fail "'$args' printed no usage line"
  done
  # Values the settings file may not hold.
  settings=$(mktemp -d)
  for line in "volume=101" "volume=half" "music=quiet" "speak=yes"; do
    printf '%s\n' "$line" >"$settings/tobi-game.conf"
    status=0; XDG_CONFIG_HOME=$settings "$game" >/dev/null 2>"$err" || status=$?
    [ "$status" = 2 ] || fail "'$line' in the settings ended with status $status, not 2"
    grep -q '^usage: tobi-game' "$err" || fail "'$line' in the settings printed no usage line"
  done
  rm -rf "$settings"
)

# 2. --scale 2 and scale=2 in the configuration file on a 1024 x 768 screen: scale 1, and a line.
start_xvfb 1024x768x24
config=$(mktemp -d)
trap 'cleanup; rm -rf "$config"' EXIT
for how in option config; do
  if [ "$how" = option ]; then
    "$game" --scale 2 2>"$err" & game_pid=$!
  else
    printf 'scale=2\n' >"$config/tobi-game.conf"
    XDG_CONFIG_HOME=$config "$game" 2>"$err" & game_pid=$!
  fi
  [ "$(geometry_of Splash 10)" = "400x316+312+226" ] || fail "with scale 2 by $how the splash is at $(geometry_of Splash 1)"
  grep -q "scale 2 does not fit a screen of 1024 x 768 pixels; playing at scale 1" "$err" \
    || fail "no word on the scale by $how: $(cat "$err")"
  grep -q "Change Resolution" "$err" && fail "the splash warned"
  kill "$game_pid"; wait "$game_pid" 2>/dev/null || true; game_pid=
done

# 3. A second start: status 0 at once, no second game, the first one's picker has the keyboard.
start_game
picker=$(window_of Lingua 10) || fail "no picker"
started=$(now_ms)
"$game" 2>"$err" || fail "the second start ended with status $?"
[ $(($(now_ms) - started)) -lt 3000 ] || fail "the second start took $(($(now_ms) - started)) ms"
[ "$(xwininfo -root -children | grep -c '"Language')" = 1 ] || fail "a second picker"
[ "$(printf '0x%x' "$(xdotool getwindowfocus)")" = "$picker" ] || fail "the picker does not have the keyboard"
alive || fail "the first game ended"

# 4. Killed outright, the game leaves nothing that stops the next start.
kill -KILL "$game_pid"; wait "$game_pid" 2>/dev/null || true; game_pid=
start_game
window_of Lingua 10 >/dev/null || fail "no game after one was killed"
kill "$game_pid"; wait "$game_pid" 2>/dev/null || true; game_pid=

# 5. Another user's program listening on the game's name is not taken for the game.
if command -v setpriv >/dev/null && [ -x /usr/bin/python3 ] && [ "$(id -u)" = 0 ]; then
  name="tobi-game-0-x11-${DISPLAY#:}"
  setpriv --reuid=65534 --regid=65534 --clear-groups /usr/bin/python3 -c '
import socket, sys, time
s = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
s.bind("\0" + sys.argv[1]); s.listen(4)
time.sleep(30)' "$name" &
  squatter=$!
  sleep 0.5
  "$game" 2>"$err" & game_pid=$!
  window_of Lingua 10 >/dev/null || fail "another user's socket stopped the game: $(cat "$err")"
  grep -q "another user's program holds" "$err" || fail "no word on the other user's socket: $(cat "$err")"
  kill "$squatter" 2>/dev/null || true
fi
echo "PASS"
