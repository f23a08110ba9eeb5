#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# make bench: whole-process figures under Xvfb (each the median of several runs) and the replay speed.
set -euo pipefail
build=${1:-build}
bin=$build/bin
runs=${RUNS:-7}
export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-/tmp/tobi-runtime-$(id -u)}
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}

display=:$((90 + RANDOM % 100))
Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null || true' EXIT
export DISPLAY=$display
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done

median() { sort -g | awk '{a[NR]=$1} END {m=(NR+1)/2; if (NR%2) print a[m]; else print (a[NR/2]+a[NR/2+1])/2}'; }

measure() {  # label, then the program and its arguments; idle CPU over 2.5 s after the map
  local label=$1 out=() i
  shift
  for i in $(seq "$runs"); do out+=("$("$bin/tobi-mapwatch" 400 316 2.5 "$@")"); done
  printf '%s\n' "${out[@]}" > "/tmp/tobi-bench-$label"
}

measure game "$bin/tobi-game"
measure minimal "$bin/tobi-minimal-window"
measure minimal_sdl "$bin/tobi-minimal-window" --sdl

col() { awk -v c="$2" '{print $c}' "/tmp/tobi-bench-$1" | median; }
game_map=$(col game 1); min_map=$(col minimal 1)
game_cpu=$(col game 2)
game_mem=$(col game 3); sdl_mem=$(col minimal_sdl 3)

echo "start to splash mapped: game ${game_map} ms, minimal Qt window ${min_map} ms, ratio $(awk -v a="$game_map" -v b="$min_map" 'BEGIN{printf "%.2f", a/b}') (goal <= 1.3)"
echo "peak memory: game ${game_mem} kB, minimal window with SDL2_mixer ${sdl_mem} kB, ratio $(awk -v a="$game_mem" -v b="$sdl_mem" 'BEGIN{printf "%.2f", a/b}') (goal <= 1.3)"
echo "CPU while the splash stands: ${game_cpu} % of a core, minimal window with SDL2_mixer $(col minimal_sdl 2) % (goal < 1)"

"$bin/tobi-replay-bench" --benchmark_repetitions="$runs" --benchmark_report_aggregates_only=true \
  --benchmark_format=json > /tmp/tobi-bench-replay.json 2>/dev/null
replay_us=$(python3 -c 'import json,sys; d=json.load(open("/tmp/tobi-bench-replay.json")); print([b["real_time"] for b in d["benchmarks"] if b["name"].endswith("_median")][0])' 2>/dev/null \
  || grep -A6 '"_median"' /tmp/tobi-bench-replay.json | awk -F': ' '/real_time/{gsub(",","",$2); print $2; exit}')
echo "headless replay of the first 3 s: ${replay_us} us, $(awk -v u="$replay_us" 'BEGIN{printf "%.0f", 3000000/u}') times faster than real time (goal >= 1000)"
