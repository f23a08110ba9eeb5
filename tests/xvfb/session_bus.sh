#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The session bus on X11, with dbus-x11 installed (so libdbus could autolaunch one). With none,
# the game starts no program and writes nothing into the home folder; with a bus at
# $XDG_RUNTIME_DIR/bus or named in DBUS_SESSION_BUS_ADDRESS, it still connects to it, as the
# desktop's accessibility tools need.
set -euo pipefail
game=$1
work=$2/session-bus
source "$(dirname "$0")/lib.sh"
command -v dbus-launch >/dev/null || { echo "SKIP: dbus-x11 is not installed (scripts/setup.sh installs it)"; exit 77; }
command -v strace >/dev/null || { echo "SKIP: strace is not installed"; exit 77; }
rm -rf "$work" && mkdir -p "$work"
start_xvfb

bus=
stop_bus() { if [ -n "$bus" ]; then kill "$bus" 2>/dev/null || true; wait "$bus" 2>/dev/null || true; bus=; fi; }
trap 'stop_bus; cleanup' EXIT

# play NAME [VAR=VALUE...]: the game under strace with HOME a fresh folder and the session
# bus's variable unset unless given, until the picker shows; then it is ended.
play() {
  local name=$1; shift
  home=$work/$name-home
  mkdir -p "$home"
  env -u DBUS_SESSION_BUS_ADDRESS HOME="$home" "$@" \
    strace -f -qq -e trace=execve,connect -e signal=none -o "$work/$name.log" "$game" 2>"$work/$name.err" &
  game_pid=$!
  window_of Lingua 15 >/dev/null || fail "$name: no picker"
  sleep 1
  kill $(pgrep -P "$game_pid") "$game_pid" 2>/dev/null || true
  wait "$game_pid" || true
  game_pid=
}

# No bus anywhere: one program run (the game, and no dbus-launch under it), nothing in the home
# folder.
mkdir -p "$work/none-runtime" && chmod 700 "$work/none-runtime"
play none XDG_RUNTIME_DIR="$work/none-runtime"
runs=$(grep -c 'execve(' "$work/none.log")
[ "$runs" -eq 1 ] || fail "without a bus the game ran other programs: $(grep 'execve(' "$work/none.log" | cut -c1-150)"
[ -z "$(find "$work/none-home" -mindepth 1)" ] || fail "without a bus the game wrote into the home folder: $(find "$work/none-home" -mindepth 1)"

# A bus at $XDG_RUNTIME_DIR/bus, and one named by its address: the game connects to it.
runtime=$work/runtime && mkdir -p "$runtime" && chmod 700 "$runtime"
dbus-daemon --session --nofork --address="unix:path=$runtime/bus" 2>"$work/daemon.err" &
bus=$!
for _ in $(seq 100); do [ -S "$runtime/bus" ] && break; sleep 0.05; done
[ -S "$runtime/bus" ] || fail "the test's own bus did not start"
play runtime-bus XDG_RUNTIME_DIR="$runtime"
grep -q "connect(.*\"$runtime/bus\"" "$work/runtime-bus.log" || fail "the game did not connect to the bus at \$XDG_RUNTIME_DIR/bus"
play named-bus XDG_RUNTIME_DIR="$work/none-runtime" DBUS_SESSION_BUS_ADDRESS="unix:path=$runtime/bus"
grep -q "connect(.*\"$runtime/bus\"" "$work/named-bus.log" || fail "the game did not connect to the bus its address names"
stop_bus
echo "no bus started, nothing written; an existing bus is used"
