#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# How the game's cost grows with the screen: bench/sizes.sh GAME. For each screen size and scale,
# the game on a private Xvfb (dummy audio) is taken past the picker into the house, and after 5 s
# there its peak and resident memory and its CPU over the next 3 s are printed as a table row.
set -euo pipefail
game=$1
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../tests/xvfb/lib.sh"
export SDL_AUDIODRIVER=dummy
# CPU time of all the game's threads so far, in ns (the scheduler's own count, not clock ticks).
cpu_ns() { cat /proc/"$game_pid"/task/*/schedstat 2>/dev/null | awk '{s += $1} END {print s}'; }
status_kb() { awk -v f="$1:" '$1 == f {print $2}' "/proc/$game_pid/status"; }

echo "| screen | scale | peak memory | resident in the house | of it, shared (the stage's pixels) | CPU while the house stands |"
echo "|---|---|---|---|---|---|"
for run in 1024x768:1 1920x1080:1 3840x2160:1 2048x1536:2 3840x2160:2 3072x2304:3; do
  screen=${run%:*} scale=${run#*:}
  start_xvfb "${screen}x24"
  "$game" --scale "$scale" 2>/dev/null &
  game_pid=$!
  if window_of Lingua 10 >/dev/null && enter && answer_box "Tobi Lanzetti" 10 && window_of Maison 5 >/dev/null; then
    sleep 5
    before=$(cpu_ns)
    sleep 3
    cpu=$(awk -v a="$before" -v b="$(cpu_ns)" 'BEGIN {printf "%.2f", 100 * (b - a) / 3e9}')
    echo "| $screen | $scale | $(status_kb VmHWM) kB | $(status_kb VmRSS) kB | $(status_kb RssShmem) kB | $cpu % |"
  else
    echo "| $screen | $scale | the house did not come | | | |"
  fi
  kill "$game_pid" 2>/dev/null || true
  wait "$game_pid" 2>/dev/null || true
  game_pid=
  kill "$xvfb" 2>/dev/null || true
  wait "$xvfb" 2>/dev/null || true
done
