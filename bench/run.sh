#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# make bench: bash bench/run.sh BUILD [OTHER_GAME]. Everything side by side in one run, under Xvfb:
#  1. start to splash mapped, peak memory and idle CPU: the game against the minimal Qt window
#     with and without SDL2_mixer, each the median of RUNS (5) starts;
#  2. a whole story of the real game played with real keys and clicks (bench/story.sh) with the
#     dummy audio driver and, where they run, PulseAudio and PipeWire, each with a null sink whose
#     output is recorded: timer rates and gaps, waiting cues (in the trace and in the recorded
#     sound), cut-scene lengths against the replay of the recording, input to the game and to
#     the screen, and CPU in the still and busy stretches against floors with and without the
#     same music (bench/figures.py). With OTHER_GAME, or /work/before-build/bin/tobi-game when it
#     exists, the same for that binary too; the same story again beside stress-ng --cpu 2 and
#     beside stress-ng --hdd 1 (LOADED=0: not); memory and CPU by screen size and scale
#     (bench/sizes.sh);
#  3. the replay's speed: the whole English story and the first 3 s of start-up.
# Writes bench/RESULTS.md and BUILD/bench/timers.png.
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
bin=$build/bin
here=$(cd "$(dirname "$0")" && pwd)
other=${2:-}
[ -n "$other" ] || { [ -x /work/before-build/bin/tobi-game ] && other=/work/before-build/bin/tobi-game; } || true
runs=${RUNS:-5}
# The system's Python, which has Debian's numpy (scripts/setup.sh bench), before any other on PATH.
py=python3
[ -x /usr/bin/python3 ] && /usr/bin/python3 -c 'import numpy' 2>/dev/null && py=/usr/bin/python3
out=$build/bench
results=${RESULTS:-$here/RESULTS.md}
mkdir -p "$out"
export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-/tmp/tobi-runtime-$(id -u)}
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
unset QT_QPA_PLATFORM

for tool in tobi-game tobi-replay tobi-mapwatch tobi-minimal-window tobi-input-probe tobi-timer-bench; do
  [ -x "$bin/$tool" ] || { echo "bench: $bin/$tool is missing (make bench builds it; the probe needs libxtst-dev)"; exit 1; }
done
command -v gnuplot >/dev/null || { echo "bench: gnuplot is missing (scripts/setup.sh bench installs it)"; exit 1; }

median() { sort -g | awk '{a[NR]=$1} END {if (!NR) {print "n/a"; exit} m=(NR+1)/2; if (NR%2) print a[m]; else print (a[NR/2]+a[NR/2+1])/2}'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN{printf "%.2f", a/b}'; }
yes_no() { awk -v v="$1" -v g="$2" -v op="$3" 'BEGIN{ok = (op == "<=") ? v <= g : v < g; print ok ? "yes" : "**no**"}'; }
load() { cut -d' ' -f1-3 /proc/loadavg; }

report=$out/report.md
: >"$report"
say() { echo "$*" | tee -a "$report"; }
load_start=$(load)
echo "bench: load average at the start $load_start"

# --- 1. start-up, memory, idle CPU against the floor ------------------------------------------
display=:$((90 + RANDOM % 100))
Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
pulse=
pipewire_pids=()
stop_all() {
  kill "$xvfb" 2>/dev/null || true
  [ -z "$pulse" ] || kill "$pulse" 2>/dev/null || true
  [ ${#pipewire_pids[@]} = 0 ] || kill "${pipewire_pids[@]}" 2>/dev/null || true
  [ -z "${pulse_dir:-}" ] || rm -rf "$pulse_dir"
  [ -z "${pipewire_dir:-}" ] || rm -rf "$pipewire_dir"
}
trap stop_all EXIT
for _ in $(seq 50); do DISPLAY=$display xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done

# MapWatch prints: ms to the map, CPU % over the still seconds after it, peak kB.
watch_runs() {  # label, still seconds, program and arguments
  local label=$1 still=$2 i
  shift 2
  for i in $(seq "$runs"); do
    DISPLAY=$display SDL_AUDIODRIVER=dummy "$bin/tobi-mapwatch" 400 316 "$still" "$@"
  done >"$out/start-$label.txt"
}
watch_runs game 2.5 "$bin/tobi-game"
watch_runs minimal 2.5 "$bin/tobi-minimal-window"
watch_runs minimal_sdl 2.5 "$bin/tobi-minimal-window" --sdl
kill "$xvfb" 2>/dev/null || true
col() { awk -v c="$2" '{print $c}' "$out/start-$1.txt" | median; }
game_map=$(col game 1) min_map=$(col minimal 1) sdl_map=$(col minimal_sdl 1)
game_mem=$(col game 3) sdl_mem=$(col minimal_sdl 3)
floor_cpu=$(col minimal_sdl 2)
map_ratio=$(ratio "$game_map" "$sdl_map") mem_ratio=$(ratio "$game_mem" "$sdl_mem")
{
  echo "## Start-up and memory (median of $runs starts each, dummy audio driver)"
  echo
  echo "| figure | game | minimal Qt window | with SDL2_mixer | ratio | goal | met |"
  echo "|---|---|---|---|---|---|---|"
  echo "| start to splash mapped | $game_map ms | $min_map ms | $sdl_map ms | $map_ratio | ≤ 1.1 | $(yes_no "$map_ratio" 1.1 "<=") |"
  echo "| peak memory | $game_mem kB | $(col minimal 3) kB | $sdl_mem kB | $mem_ratio | ≤ 1.1 | $(yes_no "$mem_ratio" 1.1 "<=") |"
  echo "| CPU while standing (the splash, 2.5 s after the map) | $(col game 2) % | $(col minimal 2) % | $floor_cpu % | | | |"
  echo
} | tee -a "$report"

# --- 2. the whole story, per binary and audio driver --------------------------------------------
# A private PulseAudio with a null sink, when it runs here.
drivers=(dummy)
pulse_note="PulseAudio did not start here: the dummy driver only."
if command -v pulseaudio >/dev/null; then
  pulse_dir=$(mktemp -d /tmp/tobi-bench-pulse.XXXXXX)
  XDG_RUNTIME_DIR=$pulse_dir HOME=$pulse_dir pulseaudio -n --daemonize=no --exit-idle-time=-1 --disallow-exit \
    --log-target=file:"$out/pulseaudio.log" -L "module-native-protocol-unix socket=$pulse_dir/native auth-anonymous=1" \
    -L "module-null-sink sink_name=bench" -L "module-always-sink" 2>/dev/null &
  pulse=$!
  for _ in $(seq 50); do [ -S "$pulse_dir/native" ] && break; sleep 0.1; done
  if [ -S "$pulse_dir/native" ] && PULSE_SERVER=unix:$pulse_dir/native pactl info >/dev/null 2>&1; then
    drivers+=(pulseaudio)
    pulse_note="PulseAudio $(pulseaudio --version | awk '{print $2}') ran with a null sink: SDL's pulseaudio driver is measured beside the dummy one."
  fi
fi
# A private PipeWire (the sound server of most current desktops) with WirePlumber, its PulseAudio
# server and a null sink, when they run here: the game reaches it as it does on such a desktop.
if command -v pipewire >/dev/null && command -v wireplumber >/dev/null && command -v pipewire-pulse >/dev/null; then
  pipewire_dir=$(mktemp -d /tmp/tobi-bench-pipewire.XXXXXX)
  (
    export XDG_RUNTIME_DIR=$pipewire_dir HOME=$pipewire_dir DBUS_SESSION_BUS_ADDRESS=unix:path=$pipewire_dir/bus
    dbus-daemon --session --address="$DBUS_SESSION_BUS_ADDRESS" --nofork --nopidfile --syslog-only &
    echo $! >"$pipewire_dir/pids"
    for _ in $(seq 50); do [ -S "$pipewire_dir/bus" ] && break; sleep 0.1; done
    for server in pipewire wireplumber pipewire-pulse; do
      "$server" >>"$out/pipewire.log" 2>&1 &
      echo $! >>"$pipewire_dir/pids"
      sleep 0.5
    done
  )
  mapfile -t pipewire_pids <"$pipewire_dir/pids"
  for _ in $(seq 50); do [ -S "$pipewire_dir/pulse/native" ] && break; sleep 0.1; done
  if PULSE_SERVER=unix:$pipewire_dir/pulse/native pactl load-module module-null-sink sink_name=bench >/dev/null 2>&1 \
    && PULSE_SERVER=unix:$pipewire_dir/pulse/native pactl set-default-sink bench >/dev/null 2>&1; then
    drivers+=(pipewire)
    pulse_note="$pulse_note PipeWire $(pipewire --version | sed -n 's/.*libpipewire \([0-9.]*\).*/\1/p') ran with WirePlumber and a null sink, reached through its PulseAudio server by SDL's pulseaudio driver."
  fi
fi
# How the game reaches each sound server: SDL's driver and the server's socket.
sdl_driver() { case $1 in pipewire) echo pulseaudio ;; *) echo "$1" ;; esac; }
server_of() {
  case $1 in
    pulseaudio) echo "unix:$pulse_dir/native" ;;
    pipewire) echo "unix:$pipewire_dir/pulse/native" ;;
  esac
}

{
  echo "## The whole story under Xvfb"
  echo
  echo "$pulse_note"
  echo
} | tee -a "$report"
# The floor's idle CPU with each driver, beside the game's still stretches. Like the game's, taken
# once the sound server's stream runs steadily: for its first 3.5 s it costs about half as much.
floor_settle_ms=4000
for driver in "${drivers[@]}"; do
  Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
  xvfb=$!
  for _ in $(seq 50); do DISPLAY=$display xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
  for _ in $(seq "$runs"); do
    DISPLAY=$display SDL_AUDIODRIVER=$(sdl_driver "$driver") PULSE_SERVER=$(server_of "$driver") \
      MAPWATCH_SETTLE_MS=$floor_settle_ms "$bin/tobi-mapwatch" 400 316 3 "$bin/tobi-minimal-window" --sdl
  done >"$out/floor-$driver.txt"
  # The same floor playing the music of each still stretch, at the game's music volume.
  for music in SndMaison SndCredits; do
    for _ in $(seq "$runs"); do
      DISPLAY=$display SDL_AUDIODRIVER=$(sdl_driver "$driver") PULSE_SERVER=$(server_of "$driver") \
        MAPWATCH_SETTLE_MS=$floor_settle_ms "$bin/tobi-mapwatch" 400 316 3 "$bin/tobi-minimal-window" --sdl "$bin/$music"
    done >"$out/floor-$driver-$music.txt"
  done
  kill "$xvfb" 2>/dev/null || true
  wait "$xvfb" 2>/dev/null || true
  say "The floor (the minimal window with SDL2_mixer, $driver) standing still, from 4 s after its map: $(awk '{print $2}' "$out/floor-$driver.txt" | median) % of a core;" \
    "playing the house's music: $(awk '{print $2}' "$out/floor-$driver-SndMaison.txt" | median) %;" \
    "the credits' music: $(awk '{print $2}' "$out/floor-$driver-SndCredits.txt" | median) % (medians of $runs starts, 3 s each)."
  say
done

story_run() {  # game binary, audio driver, label
  local game=$1 driver=$2 label=$3 dir=$out/story-$3 replay
  replay=$(dirname "$game")/tobi-replay
  [ -x "$replay" ] || replay=$bin/tobi-replay
  echo "bench: the story, $label"
  # With PulseAudio, what the sink plays is recorded too, to hear the waiting cues.
  local recorder= status=0
  mkdir -p "$dir"
  rm -f "$dir/audio.raw" "$dir/audio-start.txt"
  if [ "$(sdl_driver "$driver")" = pulseaudio ] && command -v parec >/dev/null; then
    date +%s%3N >"$dir/audio-start.txt"
    parec --server="$(server_of "$driver")" -d bench.monitor --raw --format=s16le --rate=44100 --channels=1 \
      >"$dir/audio.raw" 2>"$dir/parec.err" &
    recorder=$!
  fi
  SDL_AUDIODRIVER=$(sdl_driver "$driver") PULSE_SERVER=$(server_of "$driver") \
    bash "$here/story.sh" "$game" "$dir" "$bin/tobi-input-probe" >"$dir.log" 2>&1 || status=$?
  if [ -n "$recorder" ]; then kill "$recorder" 2>/dev/null || true; wait "$recorder" 2>/dev/null || true; fi
  if [ "$status" != 0 ]; then
    say "### $label"; say; say "The story did not finish: $(grep -m1 FAIL "$dir.log" || tail -1 "$dir.log")"; say
    return 0
  fi
  "$py" "$here/figures.py" roll-dumps "$dir/trace.txt" "$dir/record.txt" "$dir/record-dumps.txt"
  QT_QPA_PLATFORM=offscreen SDL_AUDIODRIVER=dummy "$replay" "$dir/record-dumps.txt" >"$dir/replay.txt" 2>"$dir/replay.err" || true
  grep -v " dump " "$dir/replay.txt" >"$dir/replay-plain.txt"
  FLOOR_CPU=$(awk '{print $2}' "$out/floor-$driver.txt" 2>/dev/null | median) \
    FLOOR_HOUSE_CPU=$(awk '{print $2}' "$out/floor-$driver-SndMaison.txt" 2>/dev/null | median) \
    FLOOR_CREDITS_CPU=$(awk '{print $2}' "$out/floor-$driver-SndCredits.txt" 2>/dev/null | median) \
    "$py" "$here/figures.py" story "$dir" "$(dirname "$game")" "$label" | tee -a "$report"
  local compare=$here/../tests/xvfb/compare_traces.py
  say "Real trace against the replay of its recording: $(python3 "$compare" --all "$dir/trace.txt" "$dir/replay-plain.txt" 20 || true);" \
    "$(python3 "$compare" --all "$dir/trace.txt" "$dir/replay-plain.txt" 50 | sed 's/.*; //' || true)"
  say
}

labels=()
for driver in "${drivers[@]}"; do
  story_run "$bin/tobi-game" "$driver" "this build, $driver"
  labels+=("this build, $driver")
done
# The same story on a busy machine: two CPU-bound workers beside the game, then a heavy disk
# writer, each bounded in time and stopped with the story. LOADED=0 leaves them out.
if [ "${LOADED:-1}" = 1 ]; then
  if command -v stress-ng >/dev/null; then
    for stress in "--cpu 2" "--hdd 1"; do
      # shellcheck disable=SC2086 # the stressor's options are two words
      (cd "$out" && exec stress-ng $stress --timeout 400s --quiet) >/dev/null 2>&1 &
      stressor=$!
      story_run "$bin/tobi-game" dummy "this build, dummy, beside stress-ng $stress"
      kill "$stressor" 2>/dev/null || true
      wait "$stressor" 2>/dev/null || true
      labels+=("this build, dummy, beside stress-ng $stress")
    done
  else
    say "stress-ng is missing (scripts/setup.sh bench installs it): no loaded runs."; say
  fi
fi
# The 64 Hz timers tick only about 2 s in a story: the runtime's timers alone, for 12 s.
Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
for _ in $(seq 50); do DISPLAY=$display xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
mkdir -p "$out/timer-bench"
if DISPLAY=$display "$bin/tobi-timer-bench" 12 >"$out/timer-bench/trace.txt" 2>/dev/null; then
  "$py" "$here/figures.py" ticks "$out/timer-bench/trace.txt" "$out/timer-bench" \
    "this build's timers alone: a 1 ms and a 50 ms timer in a window for 12 s (tobi-timer-bench)" | tee -a "$report"
else
  say "tobi-timer-bench failed"; say
fi
kill "$xvfb" 2>/dev/null || true
wait "$xvfb" 2>/dev/null || true

# How the cost grows with the screen and the scale: the house, past the picker, on each.
{
  echo "## How cost grows with the screen (the house 5 s after its box, dummy audio driver)"
  echo
  bash "$here/sizes.sh" "$bin/tobi-game" 2>/dev/null || echo "bench/sizes.sh failed"
  echo
} | tee -a "$report"

if [ -n "$other" ]; then
  for driver in ${OTHER_DRIVERS:-dummy}; do
    [[ " ${drivers[*]} " == *" $driver "* ]] || continue
    story_run "$other" "$driver" "$other, $driver"
    labels+=("$other, $driver")
  done
fi

# --- 3. the replay's speed ------------------------------------------------------------------------
story_script=$here/../tests/replay/story_en_yes.replay
virtual=$(QT_QPA_PLATFORM=offscreen SDL_AUDIODRIVER=dummy "$bin/tobi-replay" "$story_script" | tail -1 | cut -d' ' -f1)
wall_ms() { local t0; t0=$(date +%s%N); QT_QPA_PLATFORM=offscreen SDL_AUDIODRIVER=dummy "$bin/tobi-replay" "$@" >/dev/null 2>&1 || true; echo $((($(date +%s%N) - t0) / 1000)); }
for _ in $(seq "$runs"); do wall_ms "$story_script"; done >"$out/replay-story.txt"
for _ in $(seq "$runs"); do printf 'end 0\n' | wall_ms -; done >"$out/replay-start.txt"
story_us=$(median <"$out/replay-story.txt") start_us=$(median <"$out/replay-start.txt")
"$bin/tobi-replay-bench" --benchmark_repetitions="$runs" --benchmark_report_aggregates_only=true \
  --benchmark_format=json >"$out/replay-bench.json" 2>/dev/null || true
first3=$(python3 -c 'import json,sys; d=json.load(open(sys.argv[1])); b=[b for b in d["benchmarks"] if b["name"].endswith("_median")][0]; print("%.0f %s" % (b["real_time"], b["time_unit"]))' "$out/replay-bench.json" 2>/dev/null || echo n/a)
{
  echo "## Replays (median of $runs runs)"
  echo
  echo "| figure | value |"
  echo "|---|---|"
  echo "| whole English story (tests/replay/story_en_yes), virtual length | $virtual ms |"
  echo "| its replay with the process start | $((story_us / 1000)) ms: $(ratio "$virtual" "$(awk -v u="$story_us" 'BEGIN{print u/1000}')") times faster than real time |"
  if [ "$story_us" -gt "$start_us" ]; then
    echo "| its replay without the process start (less the $((start_us / 1000)) ms of \`end 0\`) | $(((story_us - start_us) / 1000)) ms: $(ratio "$virtual" "$(awk -v u="$story_us" -v s="$start_us" 'BEGIN{print (u-s)/1000}')") times faster |"
  else
    echo "| its replay without the process start | within the noise of the start itself (\`end 0\`: $((start_us / 1000)) ms): more than $(ratio "$virtual" "$(awk -v s="$start_us" 'BEGIN{print s/1000}')") times faster |"
  fi
  echo "| the first 3 s of start-up, in process (tobi-replay-bench) | $first3 |"
  echo
} | tee -a "$report"

# --- the picture ----------------------------------------------------------------------------------
plots50=() plots64=() plotslat=()
for label in "${labels[@]}"; do
  d=$out/story-$label
  [ -s "$d/ticks-50.dat" ] && plots50+=("'$d/ticks-50.dat' using 1:2 with points pt 7 ps 0.3 title '$label'")
  [ -s "$d/ticks-64.dat" ] && plots64+=("'$d/ticks-64.dat' using 3:2 with points pt 7 ps 0.4 title '$label'")
  [ -s "$d/latency-house.dat" ] && plotslat+=("'$d/latency-house.dat' using 1:2 with linespoints pt 7 ps 0.4 title '$label: click, walk'")
  [ -s "$d/latency-penalty.dat" ] && plotslat+=("'$d/latency-penalty.dat' using 1:2 with linespoints pt 7 ps 0.4 title '$label: D, power bar'")
done
d=$out/timer-bench
[ -s "$d/ticks-50.dat" ] && plots50+=("'$d/ticks-50.dat' using 1:2 with points pt 6 ps 0.3 title 'timers alone'")
[ -s "$d/ticks-64.dat" ] && plots64+=("'$d/ticks-64.dat' using 3:2 with points pt 6 ps 0.3 title 'timers alone'")
join() { local IFS=,; echo "$*"; }
{
  echo "set terminal pngcairo size 1200,1100 font ',9'"
  echo "set output '$out/timers.png'"
  echo "set multiplot layout 3,1"
  echo "set grid; set key outside right"
  echo "set title 'Intervals between ticks of the 50 ms timers (the credits roll, the walks, the countdowns)'"
  echo "set xlabel 'seconds since the game started'; set ylabel 'ms'"
  [ ${#plots50[@]} -gt 0 ] && echo "plot 50 title 'period' lw 2, 100 title 'twice the period', $(join "${plots50[@]}")"
  echo "set title \"Intervals between ticks of the 64 Hz timers (the penalty's ball and the keeper; the timers alone)\""
  echo "set xlabel 'seconds since the first of these ticks'"
  [ ${#plots64[@]} -gt 0 ] && echo "plot 15.625 title 'period' lw 2, 31.25 title 'twice the period', $(join "${plots64[@]}")"
  echo "set title 'Input to screen: XTEST input to the first changed pixel'"
  echo "set xlabel 'input'; set ylabel 'ms'"
  [ ${#plotslat[@]} -gt 0 ] && echo "plot 20 title 'goal for p95' lw 2, $(join "${plotslat[@]}")"
  echo "unset multiplot"
} >"$out/timers.gnuplot"
gnuplot "$out/timers.gnuplot" 2>"$out/gnuplot.err" || echo "bench: gnuplot failed: $(head -3 "$out/gnuplot.err")"

load_end=$(load)
{
  echo "# Benchmark results"
  echo
  echo "Taken by \`make bench\` on $(date -u '+%Y-%m-%d %H:%M UTC'): $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //'), $(nproc) cores, $(awk '/MemTotal/{printf "%.1f GB", $2/1048576}' /proc/meminfo), $(. /etc/os-release && echo "$PRETTY_NAME"), Qt $(pkg-config --modversion Qt6Core 2>/dev/null || echo 6), SDL2_mixer $(pkg-config --modversion SDL2_mixer 2>/dev/null || echo 2)."
  echo "Load average (1, 5, 15 min) at the start: $load_start; at the end: $load_end. Figures taken while other"
  echo "programs load the machine are not trustworthy: timing and CPU share two cores with them."
  echo "The picture: \`build/bench/timers.png\`. How the figures are taken: docs/decisions.md, \"Benchmarks\"."
  echo
  cat "$report"
} >"$results"
echo "bench: wrote $results and $out/timers.png"
