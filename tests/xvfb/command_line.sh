#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The command line and the start: --help and --version answer without a display, bad options get
# the usage and status 2, while a bad line in the settings file (or a settings file that is a FIFO)
# is named and skipped; a scale asked for that does not fit the screen falls back to one that does,
# with one line that names the screen's size; a second start brings the running game forward and
# ends with status 0; a game killed outright, or a name held by another user's program, stops no start;
# silent connections under a descriptor limit, or another user filling the queue, start no second game.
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
  for flag in --scale --volume --mute --speak "How to play" "tap D fast" "12 seconds" "any key ends the game"; do
    "$game" --help | grep -q -- "$flag" || fail "--help does not say $flag"
  done
  for args in "--bogus" "extra" "--scale" "--scale 9" "--scale=0" "-platform" "--volume" "--volume 101" \
              "--volume=-1" "--volume loud"; do
    # shellcheck disable=SC2086
    status=0; "$game" $args >/dev/null 2>"$err" || status=$?
    [ "$status" = 2 ] || fail "'$args' ended with status $status, not 2"
    grep -q '^usage: tobi-game' "$err" || fail "'$args' printed no usage line"
  done
  # A bad line in the settings file never stops the game: it is named once, with its file and
  # line, and skipped (here the game then stops only for want of a display). Keys and values are
  # read in any case.
  settings=$(mktemp -d)
  conf=$settings/tobi-game.conf
  for line in "volume=80%" "volume=abc" "volume=" "scale=0" "music=quiet" "speak=2" "Colour=red" "garbage"; do
    printf 'Music=OFF\n%s\nSPEAK=On\n' "$line" >"$conf"
    status=0; XDG_CONFIG_HOME=$settings "$game" >/dev/null 2>"$err" || status=$?
    [ "$status" = 1 ] || fail "'$line' in the settings ended with status $status, not 1"
    [ "$(grep -c "^tobi-game: $conf:2: ignored \"$line\": " "$err")" = 1 ] \
      || fail "'$line' in the settings was not named once: $(cat "$err")"
    [ "$(wc -l <"$err")" = 2 ] && grep -q "cannot open a display" "$err" || fail "'$line': $(cat "$err")"
  done
  # A settings file that is a FIFO, or a folder, is refused at once.
  rm "$conf"
  mkfifo "$conf"
  status=0; XDG_CONFIG_HOME=$settings timeout 10 "$game" >/dev/null 2>"$err" || status=$?
  [ "$status" = 1 ] || fail "a FIFO as the settings file: status $status"
  grep -qx "tobi-game: $conf: not read: not a regular file" "$err" || fail "a FIFO as the settings file: $(cat "$err")"
  rm -rf "$settings"
)

# 2. --scale 2 and scale=2 in the configuration file on a 1024 x 768 screen: scale 1, and a line;
# a bad line beside it is named once, not again by the game started at scale 1.
start_xvfb 1024x768x24
config=$(mktemp -d)
trap 'cleanup; rm -rf "$config"' EXIT
for how in option config; do
  if [ "$how" = option ]; then
    "$game" --scale 2 2>"$err" & game_pid=$!
  else
    printf 'scale=2\nvolume=loud\n' >"$config/tobi-game.conf"
    XDG_CONFIG_HOME=$config "$game" 2>"$err" & game_pid=$!
  fi
  [ "$(geometry_of Splash 10)" = "400x316+312+226" ] || fail "with scale 2 by $how the splash is at $(geometry_of Splash 1)"
  grep -q "scale 2 does not fit a screen of 1024 x 768 pixels; playing at scale 1" "$err" \
    || fail "no word on the scale by $how: $(cat "$err")"
  grep -q "Change Resolution" "$err" && fail "the splash warned"
  if [ "$how" = config ]; then
    [ "$(grep -c 'ignored "volume=loud"' "$err")" = 1 ] || fail "the bad volume was not named once: $(cat "$err")"
  fi
  kill "$game_pid"; wait "$game_pid" 2>/dev/null || true; game_pid=
done

# 2b. A scale fits while the screen keeps 600 whole game pixels; the line names the screen's own size.
while read -r screen scale expected; do
  kill "$xvfb"; wait "$xvfb" 2>/dev/null || true
  start_xvfb "${screen}x24"
  "$game" --scale "$scale" 2>"$err" & game_pid=$!
  window_of Splash 10 >/dev/null || fail "no splash on $screen at scale $scale"
  if [ "$expected" = fits ]; then
    [ ! -s "$err" ] || fail "scale $scale on $screen: $(cat "$err")"
  else
    grep -qx "tobi-game: scale $scale does not fit a screen of ${screen/x/ x } pixels; playing at scale $expected" "$err" \
      || fail "scale $scale on $screen: $(cat "$err")"
  fi
  kill "$game_pid"; wait "$game_pid" 2>/dev/null || true; game_pid=
done <<'CASES'
1920x1799 3 2
1920x1800 3 fits
1400x1199 2 1
1280x1024 3 1
1280x1024 5 1
1280x1024 6 1
2560x1440 3 2
CASES
kill "$xvfb"; wait "$xvfb" 2>/dev/null || true
start_xvfb 1024x768x24

# 2c. Qt's -display naming a display that is not there: the same line and status as DISPLAY would
# give, not Qt's abort, while DISPLAY names one that is.
free=$((6000 + RANDOM % 1000))
while [ -e "/tmp/.X11-unix/X$free" ]; do free=$((free + 1)); done
for option in -display --display; do
  status=0; timeout 20 "$game" "$option" ":$free" >/dev/null 2>"$err" || status=$?
  [ "$status" = 1 ] || fail "$option :$free ended with status $status: $(head -3 "$err")"
  [ "$(cat "$err")" = "tobi-game: cannot open a display (DISPLAY is :$free)" ] || fail "$option :$free: $(cat "$err")"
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
# 6. Run short of descriptors (it uses about 11 of its 16), with more silent connections than it
#    has: the game closes each after its second and keeps listening, so the next start finds it.
#    The sanitizers need descriptors of their own: that build gets the connections without the limit.
kill "$game_pid"; wait "$game_pid" 2>/dev/null || true; game_pid=
limit=(prlimit --nofile=16:16)
[ "${TOBI_SANITIZED:-0}" = 1 ] && limit=()
"${limit[@]}" "$game" 2>"$err" & game_pid=$!
window_of Lingua 10 >/dev/null || fail "no game under a descriptor limit"
name="tobi-game-$(id -u)-x11-${DISPLAY#:}"
/usr/bin/python3 -c '
import socket, sys, time
held = []
for _ in range(300):
    s = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    s.setblocking(False)
    try:
        s.connect("\0" + sys.argv[1])
    except OSError:
        time.sleep(0.01)
    held.append(s)
time.sleep(2)
closed = 0
for s in held:
    try:
        closed += s.recv(1) == b""
    except OSError:
        closed += 1
print(closed, len(held))' "$name" >"$out/idle.txt"
read -r closed held <"$out/idle.txt"
[ "$closed" = "$held" ] || fail "$((held - closed)) of $held silent connections are still open after 2 s"
status=0; timeout 20 "$game" 2>>"$err" || status=$?
[ "$status" = 0 ] || fail "the start after the silent connections ended with status $status: $(cat "$err")"
[ "$(xwininfo -root -children | grep -c '"Language')" = 1 ] || fail "a second picker after the silent connections"
alive || fail "the first game ended under the silent connections"

# 7. The game's thread held (here the whole game is stopped) while another user fills its queue:
#    the next start of the same user does not run a second game.
if command -v setpriv >/dev/null && [ "$(id -u)" = 0 ]; then
  kill -STOP "$game_pid"
  setpriv --reuid=65534 --regid=65534 --clear-groups /usr/bin/python3 -c '
import socket, sys, time
held = []
for _ in range(60):
    s = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    s.setblocking(False)
    try:
        s.connect("\0" + sys.argv[1])
        held.append(s)
    except OSError:
        pass
time.sleep(8)' "$name" &
  filler=$!
  sleep 0.5
  status=0; timeout 20 "$game" 2>"$err" || status=$?
  kill -CONT "$game_pid"
  kill "$filler" 2>/dev/null || true
  [ "$status" = 0 ] || fail "the start beside a full queue ended with status $status: $(cat "$err")"
  grep -q "starting anyway" "$err" && fail "the start beside a full queue started anyway"
  [ "$(xwininfo -root -children | grep -c '"Language')" = 1 ] || fail "a second picker beside a full queue"
fi
echo "PASS"
