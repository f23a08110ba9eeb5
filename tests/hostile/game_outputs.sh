#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The real game's --trace and --record on hostile files: a reader that goes away, a FIFO, a symbolic
# link planted where the file goes. The game neither dies, nor hangs, nor writes through the link.
set -uo pipefail
game=$1
work=$2/hostile-outputs
rm -rf "$work" && mkdir -p "$work"
export SDL_AUDIODRIVER=dummy QT_QPA_PLATFORM=offscreen
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# 1. The trace on standard error into a pipe whose reader stops after three lines: the game plays
#    on and says once that the trace stays as it is.
mkfifo "$work/pipe"
head -3 <"$work/pipe" >"$work/head" &
reader=$!
"$game" --trace - --trace-ticks 2>"$work/pipe" >/dev/null &
game_pid=$!
wait "$reader"
# Ticks come several times a second from the splash on: a second is plenty for the next write.
sleep 1.5
if kill -0 "$game_pid" 2>/dev/null; then
  kill "$game_pid"
  wait "$game_pid" 2>/dev/null
else
  wait "$game_pid"
  fail "the game ended with status $? once the trace's reader went away"
fi
[ "$(wc -l <"$work/head")" = 3 ] || fail "the reader got '$(cat "$work/head")'"

# 2. A FIFO or a symbolic link as the trace or the recording: refused at once with a line, status 1,
#    and the link's target untouched. Without O_NONBLOCK a FIFO would hold the game in open().
mkfifo "$work/fifo"
printf 'keep\n' >"$work/target"
ln -s "$work/target" "$work/link"
ln -s "$work/nowhere" "$work/dangling"
for case in "--trace fifo:it is not a regular file" "--record fifo:it is not a regular file" \
            "--trace link:it is a symbolic link" "--record dangling:it is a symbolic link"; do
  read -r option name <<<"${case%%:*}"
  what=trace; [ "$option" = --record ] && what=recording
  status=0
  timeout 10 "$game" "$option" "$work/$name" >/dev/null 2>"$work/err" || status=$?
  [ "$status" = 1 ] || fail "$option $name: status $status"
  expected="tobi-game: cannot write the $what to $work/$name: ${case#*:}"
  grep -qxF "$expected" "$work/err" || fail "$option $name: stderr '$(cat "$work/err")'"
done
[ "$(cat "$work/target")" = keep ] || fail "the link's target was written: $(head -c 200 "$work/target")"
[ -e "$work/nowhere" ] && fail "the dangling link's target was made"

[ "$failures" -eq 0 ] && echo "all cases passed"
exit $((failures > 0))
