#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The real game on a private PulseAudio that is killed and started again on the same socket: the
# game says once that it lost its device and its stream comes back. Skipped (77) without PulseAudio.
set -uo pipefail
game=$1
out=$2/pulse-restart
rm -rf "$out" && mkdir -p "$out"
command -v pulseaudio >/dev/null && command -v pactl >/dev/null || { echo "no PulseAudio here"; exit 77; }
dir=$(mktemp -d /tmp/tobi-pulse.XXXXXX)
export PULSE_SERVER=unix:$dir/native
pulse=
game_pid=
cleanup() {
  [ -z "$game_pid" ] || kill "$game_pid" 2>/dev/null
  [ -z "$pulse" ] || kill "$pulse" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$dir"
}
trap cleanup EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

start_pulse() {
  XDG_RUNTIME_DIR=$dir HOME=$dir pulseaudio -n --daemonize=no --exit-idle-time=-1 --disallow-exit \
    --log-target=file:"$out/pulseaudio-$1.log" -L "module-native-protocol-unix socket=$dir/native auth-anonymous=1" \
    -L "module-null-sink sink_name=test" -L "module-always-sink" 2>/dev/null &
  pulse=$!
  for _ in $(seq 100); do pactl info >/dev/null 2>&1 && return 0; sleep 0.1; done
  echo "PulseAudio did not start"
  exit 77
}

# The game's stream on the server: SDL keeps one open while its device is.
streams() { pactl list short sink-inputs 2>/dev/null | wc -l; }
wait_for_stream() {
  for _ in $(seq "$1"); do [ "$(streams)" -gt 0 ] && return 0; sleep 0.1; done
  return 1
}

start_pulse first
runtime=/tmp/tobi-runtime-$(id -u)
mkdir -p "$runtime" && chmod 700 "$runtime"
XDG_RUNTIME_DIR=$runtime QT_QPA_PLATFORM=offscreen SDL_AUDIODRIVER=pulseaudio "$game" 2>"$out/err" &
game_pid=$!
wait_for_stream 150 || fail "the game opened no stream: $(cat "$out/err")"

kill -KILL "$pulse"
wait "$pulse" 2>/dev/null
sleep 1
start_pulse second
# The device is looked at every second, and a real one tried again every two.
wait_for_stream 100 || fail "no stream after the server started again: $(cat "$out/err")"
kill -0 "$game_pid" 2>/dev/null || fail "the game ended"
lines=$(grep -c "the audio device was lost" "$out/err")
[ "$lines" = 1 ] || fail "$lines lines on the lost device: $(cat "$out/err")"

[ "$failures" -eq 0 ] && echo "PASS"
exit $((failures > 0))
