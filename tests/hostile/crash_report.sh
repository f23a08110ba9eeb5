#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A crash says where it happened: the game killed by SIGSEGV writes its stack on stderr and still
# dies of the signal (status 139), so the desktop and a test see the crash as one.
set -uo pipefail
game=$1
work=$2/crash-report
rm -rf "$work" && mkdir -p "$work"
export SDL_AUDIODRIVER=dummy QT_QPA_PLATFORM=offscreen HOME=$work
"$game" --trace "$work/trace" 2>"$work/stderr" &
game_pid=$!
for _ in $(seq 100); do grep -q ' show Splash' "$work/trace" 2>/dev/null && break; sleep 0.05; done
grep -q ' show Splash' "$work/trace" || { echo "FAIL: the game did not start: $(head -3 "$work/stderr")"; kill "$game_pid"; exit 1; }
kill -SEGV "$game_pid"
wait "$game_pid"
status=$?
[ "$status" = 139 ] || { echo "FAIL: the game ended with status $status, not 139 (SIGSEGV)"; exit 1; }
grep -q '^tobi-game: crashed (SIGSEGV); the stack' "$work/stderr" || { echo "FAIL: no crash line: $(head -3 "$work/stderr")"; exit 1; }
grep -q 'tobi-game(+0x[0-9a-f]*)' "$work/stderr" || { echo "FAIL: no frame of the game in the stack: $(head -5 "$work/stderr")"; exit 1; }
echo "PASS"
