#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The real game started where things are missing or odd: no display (named by DISPLAY or by
# -display), a program folder whose name is not UTF-8, no XDG_RUNTIME_DIR. None of these needs a
# real display.
set -uo pipefail
game=$1
bin=$2       # the folder with the game's sound files
work=$3/hostile-start
rm -rf "$work" && mkdir -p "$work"
export SDL_AUDIODRIVER=dummy
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# No display, or one that is not there, named by DISPLAY or by Qt's -display: one line, status 1,
# and no abort.
free=$((6000 + RANDOM % 1000))
while [ -e "/tmp/.X11-unix/X$free" ]; do free=$((free + 1)); done
for display in "" ":$free" "-display :$free" "--display :$free"; do
  if [ -z "$display" ]; then
    expected="tobi-game: cannot open a display (DISPLAY is not set)"
    env -u DISPLAY -u QT_QPA_PLATFORM -u WAYLAND_DISPLAY timeout 10 "$game" >"$work/out" 2>"$work/err"
  elif [ "${display#-}" != "$display" ]; then
    expected="tobi-game: cannot open a display (DISPLAY is :$free)"
    # shellcheck disable=SC2086
    env -u DISPLAY -u QT_QPA_PLATFORM -u WAYLAND_DISPLAY timeout 10 "$game" $display >"$work/out" 2>"$work/err"
  else
    expected="tobi-game: cannot open a display (DISPLAY is $display)"
    env -u QT_QPA_PLATFORM -u WAYLAND_DISPLAY DISPLAY="$display" timeout 10 "$game" >"$work/out" 2>"$work/err"
  fi
  status=$?
  [ "$status" -eq 1 ] || fail "DISPLAY='$display': status $status"
  [ "$(cat "$work/err")" = "$expected" ] || fail "DISPLAY='$display': stderr '$(cat -v "$work/err")'"
done

# A program folder named with the byte 0xE9 (Latin-1 e acute), and no XDG_RUNTIME_DIR. The game
# reads its sounds from that folder: a damaged Splat makes it say which file it read, bytes and
# all. Qt would make runtime-USER in the temp folder; nothing may be made at all.
folder=$work/$'\xe9'
mkdir -p "$folder" "$work/tmp"
cp "$game" "$folder/"
printf 'RIFF\x30\x00\x00\x00WAVEfmt \x10\x00\x00\x00\x01\x00\x00\x00\x22\x56\x00\x00\x00\x00\x00\x00\x00\x00\x10\x00data\x04\x00\x00\x00\x00\x00\x00\x00' >"$folder/Splat"
splat="tobi: sound file $folder/Splat is not played: 0 channels (1 or 2 allowed)"
env -u XDG_RUNTIME_DIR TMPDIR="$work/tmp" QT_QPA_PLATFORM=offscreen \
  strace -f -qq -e trace=mkdir,mkdirat,creat -e signal=none -o "$work/made.log" "$folder/tobi-game" >/dev/null 2>"$work/err" &
started=$!
# The splash plays Splat once Qt has started; give a loaded machine time to get there.
for _ in $(seq 150); do grep -qxF "$splat" "$work/err" && break; sleep 0.1; done
sleep 0.5
kill $(pgrep -P "$started") "$started" 2>/dev/null # the game, then strace
wait "$started" 2>/dev/null
grep -qxF "$splat" "$work/err" || fail "the game did not read Splat from its folder: $(cat -v "$work/err")"
[ -z "$(ls -A "$work/tmp")" ] || fail "the game made $(ls -A "$work/tmp") in the temp folder"
made=$(grep -v '= -1 ' "$work/made.log" | grep -E 'mkdir|creat' || true)
[ -z "$made" ] || fail "the game made folders: $made"
grep -q "QStandardPaths" "$work/err" && fail "Qt complained: $(cat "$work/err")"

[ "$failures" -eq 0 ] && echo "all cases passed"
exit $((failures > 0))
