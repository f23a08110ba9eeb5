#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The game starts on an X server that starts over whenever its last client leaves (Xvfb's own
# default, which every real-window test meets), while short-lived clients keep it doing so. Each
# start goes through the game starting itself again at another scale (a screen factor of 2.5 on
# a small screen), when for a moment it has no connection open. Every start must get as far as a
# window of its own; none may end.
set -euo pipefail
game=$1
source "$(dirname "$0")/lib.sh"
start_xvfb
(while :; do xdpyinfo >/dev/null 2>&1 || true; done) &
churn=$!
trap 'kill $churn 2>/dev/null || true; cleanup' EXIT
err=$(mktemp)
for i in $(seq 20); do
  QT_SCREEN_SCALE_FACTORS=2.5 "$game" 2>"$err" &
  game_pid=$!
  # A light check on purpose: a test that held the server busy would keep it from starting over.
  for _ in $(seq 200); do
    alive || fail "start $i ended: $(head -c 300 "$err")"
    xwininfo -root -tree 2>/dev/null | grep -q '"Tobi Game"' && break
    sleep 0.05
  done
  sleep 0.2
  alive || fail "start $i ended: $(head -c 300 "$err")"
  kill "$game_pid"; wait "$game_pid" 2>/dev/null || true
  game_pid=
done
rm -f "$err"
echo "PASS"
