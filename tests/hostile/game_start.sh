#!/usr/bin/env bash
# The real game started where things are missing or odd: no display, a program folder whose name
# is not UTF-8, no XDG_RUNTIME_DIR. None of these needs a display of its own.
set -uo pipefail
game=$1
bin=$2       # the folder with the game's sound files
work=$3/hostile-start
rm -rf "$work" && mkdir -p "$work"
export SDL_AUDIODRIVER=dummy
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# No display, or one that is not there: one line, status 1, and no abort.
free=$((6000 + RANDOM % 1000))
while [ -e "/tmp/.X11-unix/X$free" ]; do free=$((free + 1)); done
for display in "" ":$free"; do
  if [ -z "$display" ]; then
    expected="tobi-game: cannot open a display (DISPLAY is not set)"
    env -u DISPLAY -u QT_QPA_PLATFORM -u WAYLAND_DISPLAY timeout 10 "$game" >"$work/out" 2>"$work/err"
  else
    expected="tobi-game: cannot open a display (DISPLAY is $display)"
    env -u QT_QPA_PLATFORM -u WAYLAND_DISPLAY DISPLAY="$display" timeout 10 "$game" >"$work/out" 2>"$work/err"
  fi
  status=$?
  [ "$status" -eq 1 ] || fail "DISPLAY='$display': status $status"
  [ "$(cat "$work/err")" = "$expected" ] || fail "DISPLAY='$display': stderr '$(cat -v "$work/err")'"
done

# A program folder named with the byte 0xE9 (Latin-1 e acute): the game reads its sounds from
# there. A damaged Splat makes it say which file it read, bytes and all.
folder=$work/$'\xe9'
mkdir -p "$folder"
cp "$game" "$folder/"
cp "$bin"/Passo "$folder/" 2>/dev/null
printf 'RIFF\x30\x00\x00\x00WAVEfmt \x10\x00\x00\x00\x01\x00\x00\x00\x22\x56\x00\x00\x00\x00\x00\x00\x00\x00\x10\x00data\x04\x00\x00\x00\x00\x00\x00\x00' >"$folder/Splat"
QT_QPA_PLATFORM=offscreen timeout 3 "$folder/tobi-game" >/dev/null 2>"$work/err"
grep -qxF "tobi: sound file $folder/Splat is not played: 0 channels (1 or 2 allowed)" "$work/err" \
  || fail "the game did not read Splat from its folder: $(cat -v "$work/err")"

# No XDG_RUNTIME_DIR: Qt would make runtime-USER in the temp folder; nothing may be made at all.
mkdir -p "$work/tmp"
env -u XDG_RUNTIME_DIR TMPDIR="$work/tmp" QT_QPA_PLATFORM=offscreen \
  timeout 3 strace -f -qq -e trace=mkdir,mkdirat,creat -e signal=none -o "$work/made.log" "$game" >/dev/null 2>"$work/err"
[ -z "$(ls -A "$work/tmp")" ] || fail "the game made $(ls -A "$work/tmp") in the temp folder"
made=$(grep -v '= -1 ' "$work/made.log" | grep -E 'mkdir|creat' || true)
[ -z "$made" ] || fail "the game made folders: $made"
grep -q "QStandardPaths" "$work/err" && fail "Qt complained: $(cat "$work/err")"

[ "$failures" -eq 0 ] && echo "all cases passed"
exit $((failures > 0))
