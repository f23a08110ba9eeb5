#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Real input through XTEST, as a player gives it: keys held past the auto-repeat delay on the
# picker, the dialogue box and the house; arrows and D held; a press sent to a window that closes
# on it; close requests from the desktop; Tab between buttons; the windows' names. After each,
# the story goes on and Esc still brings the quit question within a second. Then a jeep click and
# a grass click leave a boarding wait pending, and the game sleeps.
set -euo pipefail
game=$1
x_close=$2
source "$(dirname "$0")/lib.sh"
start_xvfb

hold() { xdotool keydown "$1"; sleep "$2"; xdotool keyup "$1"; }
# Counts the main thread's context switches (its wake-ups) over $1 seconds.
wakeups() {
  local status=/proc/$game_pid/task/$game_pid/status a b
  a=$(awk '/ctxt_switches/{n+=$2} END{print n}' "$status")
  sleep "$1"
  b=$(awk '/ctxt_switches/{n+=$2} END{print n}' "$status")
  echo $((b - a))
}
named() { [ "$(title_of "$1")" = "$2" ] || fail "window named '$(title_of "$1")', expected '$2'"; }

# 1. Enter held on the picker: the house's opening line stands, not answered by the repeats.
start_game
picker=$(picker_with_keyboard 10) || fail "no picker"
named "$picker" "Language — Tobi Game"
xdotool mousemove 500 380
hold Return 2
box=$(window_of MyMsgBox 3) || fail "the held Enter lost the opening line"
named "$box" "Tobi Lanzetti"
named "$(window_of Maison 1)" "Tobi Game"
named "$(window_of Inizio 1)" "Tobi Game"

# 2. Enter held on the dialogue box answers it once; the house takes no repeats and answers Esc.
hold Return 2
gone MyMsgBox 2 || fail "the box stayed after a held Enter"
answers_esc || fail "Esc unanswered after Enter held on the box"

# 3. Keys held in the house, then close requests on the house and the backdrop, answered No.
for key in Return Up Down d space; do hold "$key" 1.2; done
answers_esc || fail "Esc unanswered after held keys in the house"
"$x_close" "$(window_of Maison 1)"
for _ in $(seq 20); do xwininfo -root -tree | grep -q '"Are you Sure?' && break; sleep 0.05; done
xwininfo -root -tree | grep -q '"Are you Sure?' || fail "closing the house did not ask"
xdotool key Escape
gone "" 0 || true
sleep 0.3
"$x_close" "$(window_of Inizio 1)"
for _ in $(seq 20); do xwininfo -root -tree | grep -q '"Are you Sure?' && break; sleep 0.05; done
xwininfo -root -tree | grep -q '"Are you Sure?' || fail "closing the backdrop did not ask"
xdotool key Escape
sleep 0.3
alive || fail "the game ended on No"

# 4. A jeep click then a grass click: once Tobi stands, the main thread sleeps.
xdotool mousemove $((315 + 1 + 91)) $((227 + 1 + 264)) click 1
sleep 0.3
xdotool mousemove $((315 + 1 + 300)) $((227 + 1 + 220)) click 1
sleep 5
woke=$(wakeups 5)
[ "$woke" -le 25 ] || fail "$woke wake-ups in 5 s while nothing moves"
echo "idle with a boarding wait pending: $woke wake-ups in 5 s"
quit_with_esc

# 5. A press sent to the picker itself, which closes on it: the story goes on.
start_game
picker=$(picker_with_keyboard 10) || fail "no picker"
# The release goes to a window that is gone by then: xdotool reports it, as expected.
xdotool key --window "$picker" Return 2>/dev/null || true
window_of MyMsgBox 3 >/dev/null || fail "no opening line after a press sent to the picker"
# Without a window manager Qt leaves the box inactive after a sent press: a click on OK answers.
xdotool mousemove 515 728 click 1
gone MyMsgBox 2 || fail "the box did not take a click on OK"
alive || fail "the game ended"
kill "$game_pid"; wait "$game_pid" 2>/dev/null || true; game_pid=
# xdotool pressed Return through XTEST (the picker had the keyboard) and its release went to a
# window that was gone: the server still holds the key down and repeats it. Let it go.
xdotool keyup Return

# 5b. Two quick taps of Enter: the first confirms the picker, the second answers the box. The
# first tap's release may reach no window (the picker is gone, the box not yet focused).
start_game
picker_with_keyboard 10 >/dev/null || fail "no picker"
xdotool mousemove 500 380 key Return
window_of MyMsgBox 3 >/dev/null || fail "no opening line"
sleep 0.3
xdotool key Return
gone MyMsgBox 2 || fail "a second quick Enter was taken for a repeat"
quit_with_esc

# 6. Tab to Cancel on the picker, then Enter: the game ends.
start_game
picker_with_keyboard 10 >/dev/null || fail "no picker"
xdotool key Tab key Tab key Return
ends_game 2 "Tab, Tab, Enter on the picker (Cancel)"

# 7. The desktop's close on the picker is Cancel.
start_game
picker=$(picker_with_keyboard 10) || fail "no picker"
"$x_close" "$picker"
ends_game 2 "closing the picker (Cancel)"
echo "PASS"
