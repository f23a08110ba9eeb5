#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Building the game's target alone, as `make run` does, makes everything the install needs: the
# icons, the manual page and the changelog are taken away from the build tree and come back.
# `cmake --install` into a fresh prefix then lays out exactly the listed files, the desktop entry
# and the AppStream metadata validate, the manual page tells how to play, and the installed game,
# started from there, reaches the language picker under Xvfb and plays the house music from its
# data folder. A lone copy of the program says where it looked for its sounds and goes on.
set -euo pipefail
build=$1
list=$2
work=$(mktemp -d)
xvfb= game_pid=
# Under set -e a failing command in the exit trap would fail a test that passed: strace may end
# by itself once the game it traces is killed, before it is killed in turn.
cleanup() {
  if [ -n "$game_pid" ]; then
    pkill -P "$game_pid" 2>/dev/null || true
    kill "$game_pid" 2>/dev/null || true
    wait "$game_pid" 2>/dev/null || true
  fi
  if [ -n "$xvfb" ]; then kill "$xvfb" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; exit 1; }
prefix=$work/prefix

rm -rf "$build/desktop/icons" "$build/desktop/tobi-game.6.gz" "$build/desktop/changelog.gz"
cmake --build "$build" --target tobi-game >"$work/build.log" 2>&1 || fail "the game's target: $(tail -5 "$work/build.log")"
cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1 || fail "the install: $(tail -3 "$work/install.log")"
diff -u "$list" <(cd "$prefix" && find . -type f -o -type l | sed 's|^\./||' | LC_ALL=C sort) \
  || fail "the installed files differ from the list"
desktop-file-validate "$prefix"/share/applications/*.desktop || fail "desktop entry"
# The manual page tells how to play, the penalty's taps of D against its twelve seconds included.
zcat "$prefix"/share/man/man6/tobi-game.6.gz | grep -q '^\.SH HOW TO PLAY' || fail "the manual page has no How to play"
zcat "$prefix"/share/man/man6/tobi-game.6.gz | grep -q 'within the 12 seconds' || fail "the manual page does not time the penalty"
appstreamcli validate --no-net --pedantic "$prefix"/share/metainfo/*.metainfo.xml || fail "AppStream metadata"

export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-/tmp/tobi-runtime-$(id -u)}
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
export SDL_AUDIODRIVER=dummy

# Without its data folder the program names the folders it looked in, once, and carries on.
mkdir "$work/lone"
cp "$prefix/bin/tobi-game" "$work/lone/"
QT_QPA_PLATFORM=offscreen "$work/lone/tobi-game" 2>"$work/lone.err" & game_pid=$!
for _ in $(seq 50); do grep -q "no sound files" "$work/lone.err" && break; sleep 0.1; done
sleep 0.2  # time enough to say it twice, if it did
kill "$game_pid"; wait "$game_pid" 2>/dev/null || true; game_pid=
[ "$(grep -c "no sound files in $work/lone nor in $work/share/tobi-game" "$work/lone.err")" = 1 ] \
  || fail "a lone program did not say where it looked: $(cat "$work/lone.err")"

unset QT_QPA_PLATFORM
display=:$((200 + RANDOM % 200))
Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
export DISPLAY=$display
for _ in $(seq 100); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.05; done

# Started as the desktop's menu would: the Exec line of the installed entry, with the prefix's bin on PATH.
exec_line=$(sed -n 's/^Exec=//p' "$prefix"/share/applications/*.desktop)
# The game reads each sound file once, whole: strace shows which folder it opened it in.
PATH=$prefix/bin:$PATH strace -f -qq -e trace=openat -e signal=none -o "$work/opened.log" $exec_line 2>"$work/game.err" & game_pid=$!
# A window may vanish while xdotool walks the tree: look again rather than trust one search.
for _ in $(seq 150); do xdotool search --onlyvisible --name '^Language' >/dev/null 2>&1 && break; sleep 0.1; done
xdotool search --onlyvisible --name '^Language' >/dev/null 2>&1 || fail "no language picker"
# The picker may be mapped a moment before it has the keyboard (under strace, on a loaded
# machine): Return is typed again when the first brought no house music.
music=
for _ in 1 2; do
  xdotool key Return
  for _ in $(seq 40); do
    music=$(grep -o "$prefix/share/tobi-game/SndMaison" "$work/opened.log" 2>/dev/null || true)
    [ -n "$music" ] && break 2
    sleep 0.1
  done
done
[ -n "$music" ] || fail "the house music was not opened from the data folder"
! grep -q "no sound files" "$work/game.err" || fail "$(cat "$work/game.err")"
echo "PASS"
