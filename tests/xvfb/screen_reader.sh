#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A screen reader's way through the game: a private session bus with the desktop's accessibility
# bus (at-spi2-core), the game with Qt's bridge on, and screen_reader.py reading and pressing
# through the bus as a screen reader does. The game records the session, and the recording
# replayed gives the game's trace again: a press through the bus is the player's input.
set -euo pipefail
game=$1
record=$2/screen-reader
here=$(dirname "$0")
launcher=/usr/libexec/at-spi-bus-launcher
[ -x "$launcher" ] || { echo "SKIP: at-spi2-core is not installed (scripts/setup.sh installs it)"; exit 77; }
/usr/bin/python3 -c 'import pyatspi' 2>/dev/null \
  || { echo "SKIP: python3-pyatspi is not installed (scripts/setup.sh installs it)"; exit 77; }
command -v dbus-run-session >/dev/null || { echo "SKIP: dbus is not installed"; exit 77; }
# Everything runs inside a session bus of its own, gone when the test ends.
if [ -z "${TOBI_IN_TEST_SESSION:-}" ]; then
  exec env TOBI_IN_TEST_SESSION=1 dbus-run-session -- bash "$0" "$@"
fi
source "$here/lib.sh"
rm -rf "$record"
start_xvfb

"$launcher" --launch-immediately >/dev/null 2>&1 &
bus_launcher=$!
trap 'kill "$bus_launcher" 2>/dev/null || true; cleanup' EXIT
# The game's bridge finds the accessibility bus through the session bus.
for _ in $(seq 100); do
  dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress >/dev/null 2>&1 && break
  sleep 0.05
done

mkdir -p "$record"
/usr/bin/python3 "$here/screen_reader.py" "$record/real.trace" "$record/listening" &
reader=$!
for _ in $(seq 100); do [ -e "$record/listening" ] && break; sleep 0.05; done
[ -e "$record/listening" ] || fail "the screen reader did not start listening"
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
start_game
status=0
wait "$reader" || status=$?
[ "$status" -eq 0 ] || fail "the screen reader's way through the game failed (trace in $record)"
ends_game 5 "Yes to the quit question, pressed through the bus"
# The game answers the screen reader's questions on its own thread: a window that shows while
# they are asked may start its first tick later than in a replay. The order is always exact.
TRACE_TOLERANCE_MS=150 replay_agrees
echo "the picker, the box and the quit question read and answer through the accessibility bus"
