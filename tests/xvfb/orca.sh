#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A blind player's whole game with Orca: a private session bus with the accessibility bus, a private
# speech-dispatcher whose dummy module speaks into the void, and Orca writing what it says into its
# debug file. The game is played from the picker to the credits with keys, Orca's flat review
# (the jeep, clicked with its left-click command) and the bus's click action (the road's fork);
# what Orca says is checked at each step: each scene by where the player is, each box's line once
# with the button Enter presses. The recording, replayed, shows the same scenes and boxes.
set -euo pipefail
game=$1
work=$2/orca
here=$(dirname "$0")
for tool in orca speech-dispatcher /usr/libexec/at-spi-bus-launcher dbus-run-session; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed (scripts/setup.sh test)"; exit 77; }
done
/usr/bin/python3 -c 'import pyatspi' 2>/dev/null || { echo "SKIP: python3-pyatspi is not installed"; exit 77; }
# Orca will not start beside another Orca of the same user, anywhere on the machine.
if pgrep -u "$(id -u)" -x orca >/dev/null; then echo "SKIP: another Orca is running"; exit 77; fi
if [ -z "${TOBI_IN_TEST_SESSION:-}" ]; then
  exec env TOBI_IN_TEST_SESSION=1 dbus-run-session -- bash "$0" "$@"
fi
source "$here/lib.sh"
rm -rf "$work"
mkdir -p "$work/home" "$work/speech/conf" "$work/speech/log" "$work/prefs"
record=$work/recorded

# The dummy module plays a recorded notice through libao, whose null driver takes it.
cat > "$work/speech/conf/speechd.conf" <<'CONF'
AudioOutputMethod "libao"
DefaultModule dummy
AddModule "dummy" "sd_dummy" ""
CONF
printf 'default_driver=null\n' > "$work/home/.libao"
# Orca's own settings, kept in the test's folder: no hang watchdog (a loaded machine is slow to
# answer), and its debug file written line by line, so that each utterance can be read at once.
cat > "$work/prefs/orca-customizations.py" <<'PY'
import orca.debug
import orca.settings
orca.settings.timeoutTime = 0
orca.debug.debugFile.flush()
orca.debug.debugFile = open(orca.debug.debugFile.name, "a", buffering=1)
PY
said=$work/orca.debug

start_xvfb
/usr/libexec/at-spi-bus-launcher --launch-immediately >/dev/null 2>&1 &
bus_launcher=$!
HOME=$work/home speech-dispatcher -s -t 0 -c unix_socket -S "$work/speech/sock" -C "$work/speech/conf" \
  -L "$work/speech/log" -P "$work/speech/pid" > "$work/speech/server.out" 2>&1 &
speechd=$!
export SPEECHD_ADDRESS=unix_socket:$work/speech/sock
HOME=$work/home XDG_CONFIG_HOME=$work/home/.config XDG_DATA_HOME=$work/home/.local \
  orca --disable braille --user-prefs "$work/prefs" --debug-file "$said" > "$work/orca.out" 2>&1 &
orca_pid=$!
# The game first; then Orca, the speech server and the bus, killed if TERM does not end them.
stop_all() {
  cleanup
  for pid in $orca_pid $speechd $bus_launcher; do kill "$pid" 2>/dev/null || true; done
  for pid in $orca_pid $speechd; do
    for _ in $(seq 30); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    kill -KILL "$pid" 2>/dev/null || true
  done
}
trap stop_all EXIT
for _ in $(seq 600); do grep -aq "ORCA: Starting registry" "$said" 2>/dev/null && break; sleep 0.1; done
grep -aq "ORCA: Starting registry" "$said" || fail "Orca did not start: $(tail -3 "$work/orca.out")"

# What Orca said, one utterance a line, from the $mark-th on.
mark=0
utterances() { grep -a 'SPEECH OUTPUT: ' "$said" | sed -E "s/^.*SPEECH OUTPUT: '(.*)' ?[[{].*$/\1/"; }
mark_now() { mark=$(utterances | wc -l); }
since_mark() { utterances | tail -n +$((mark + 1)); }
# Waits up to $2 s for Orca to say $1 (an utterance that holds it) since the mark.
hears() {
  for _ in $(seq $(($2 * 10))); do since_mark | grep -qF -- "$1" && return 0; sleep 0.1; done
  fail "Orca did not say \"$1\"; it said: $(since_mark | tr '\n' '|')"
}
# Orca said $2 exactly $1 times since the mark.
heard_times() {
  local n
  n=$(since_mark | grep -cF -- "$2" || true)
  [ "$n" = "$1" ] || fail "Orca said \"$2\" $n times, not $1: $(since_mark | tr '\n' '|')"
}
# A box's line: "SPEAKER dialog LINE" once, and the button that Enter presses, as Orca says them;
# the box comes within $4 s (10 by default).
box_reads() {
  hears "$1 dialog $2" "${4:-10}"
  hears "$3 push button" 3
  sleep 1.5
  heard_times 1 "$2"
}
# Orca's flat review: $1 is the key of a review command on the keypad.
review() { xdotool key "$1"; }
# The bus's click action on the place named $1 in the game's scene that shows it.
click_place() {
  /usr/bin/python3 - "$1" <<'PY' || fail "no place \"$1\" to click on the bus"
import sys
import pyatspi

def places(node):
    for child in node:
        if child is None:
            continue
        if child.name == sys.argv[1] and child.getState().contains(pyatspi.STATE_SHOWING):
            yield child
        yield from places(child)

for app in pyatspi.Registry.getDesktop(0):
    if app is not None and app.name == "tobi-game":
        for place in places(app):
            action = place.queryAction()
            names = [action.getName(i) for i in range(action.nActions)]
            if names == ["click"]:
                action.doAction(0)
                sys.exit(0)
sys.exit(1)
PY
}

export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
start_game
started=$(now_ms)

# The picker reads its list; Down twice reads each language as it is chosen.
hears "Language frame" 20
hears "Italiano" 5
mark_now
xdotool key Down
hears "Français" 5
xdotool key Down
hears "English" 5

# The house's first line, once, with OK; the house itself by name once the box has gone.
mark_now
enter
box_reads "Tobi Lanzetti" "I have to go to the stadium for training!" OK
mark_now
enter
hears "Tobi's house frame" 5
# Flat review finds the jeep; its left click walks Tobi to it, and the road follows.
mark_now
review KP_Up
hears "The jeep" 5
mark_now
review KP_Divide
hears "The road to the stadium frame" 20

# The road offers its fork and its end; the bus's click on the fork drives to the question.
mark_now
review KP_Up
hears "The fork in the road" 5
review KP_Page_Up
hears "The end of the road" 5
mark_now
click_place "The fork in the road"
box_reads "Tobi Lanzetti" "I go to the stadium?" Yes
mark_now
enter
hears "The stadium frame" 10

# The stadium's cut-scene: the coach's greeting.
box_reads "Amilcare Pellacani (Coach of Brescia)" "Hi Tobi! Always on time like ever!" OK 25
mark_now
answer_box "Amilcare Pellacani (Coach of Brescia)" 1

# The slalom: its name, its rules, then the clean run's holds of Up and Down. Orca hears each key
# before the game does, and on a loaded machine a hold can come out shorter than it was typed:
# a lost run is read out ("I lost") and tried again.
window_of MezzoStadio 10 >/dev/null || fail "no slalom"
hears "Training: slalom between the cones frame" 10
for attempt in 1 2 3 4 5; do
  box_reads "Amilcare Pellacani" "So, the training is the following" OK
  start_attempt
  for hold in "Down 2200 2750" "Up 3200 3900" "Down 4600 5300" "Up 5800 6500"; do
    read -r key from to <<<"$hold"
    at $((go + from)) late-ok
    xdotool keydown "$key"
    at $((go + to)) late-ok
    xdotool keyup "$key"
  done
  mark_now
  for _ in $(seq 100); do
    window_of But 0 >/dev/null && break 2
    box_named "Tobi Lanzetti" && break
    sleep 0.1
  done
  [ "$attempt" -lt 5 ] || fail "five slalom runs lost"
  box_reads "Tobi Lanzetti" "I lost, I have to restart!" OK
  mark_now
  answer_box "Tobi Lanzetti" 3
  echo "slalom run $attempt lost; again"
done

# The penalty: its name and its box; a hundred and one taps of D shoot; "Retry?" offers Yes
# first, and Tab moves the keyboard to No, which Orca follows, and which leads to the exit.
hears "The penalty frame" 10
box_reads "Information" 'Press "D"!!!' OK
answer_box "Information" 1
at $((last_return + 4400))
xdotool key --delay 30 $(printf 'd %.0s' $(seq 101))
mark_now
window_of MyMsgBox 10 >/dev/null || fail "no question after the shot"
box_reads "Tobi Game" "Retry?" Yes
mark_now
xdotool key Tab
hears "No push button" 5

# The exit and the credits, each by name; a key after the roll ends the game.
mark_now
answer_box "Tobi Game" 1
hears "Leaving the stadium frame" 10
hears "The credits frame" 40
credits_shown=$(now_ms)
at $((credits_shown + 32000))
xdotool key space
ends_game 5 "a key after the credits"
echo "the game played through with Orca in $(($(now_ms) - started)) ms"
# The clicks asked for by Orca and by the bus were recorded as the mouse's clicks at the middle
# of the jeep's place and of the fork, and the recording, replayed, shows the same scenes and boxes
# in the same order. The game answers Orca's questions on its own thread for two minutes: a pass
# held up by them can let the house's walk take one more step than in the replay, so the traces
# are not compared line by line.
grep -qx 'at [0-9.]* click 990 3960 1' "$record/session.replay" || fail "no click on the jeep in the recording"
grep -qx 'at [0-9.]* click 3225 2812.5 1' "$record/session.replay" || fail "no click on the fork in the recording"
QT_QPA_PLATFORM=offscreen "$(dirname "$game")/tobi-replay" "$record/session.replay" > "$record/replayed.trace" 2> "$record/replay.err" \
  || fail "the replay of the recording failed: $(head -3 "$record/replay.err")"
shown() { awk '$2 == "show" || $2 == "dialog" {$1 = ""; print}' "$1"; }
[ "$(shown "$record/real.trace")" = "$(shown "$record/replayed.trace")" ] \
  || fail "the replay of the recording shows other scenes or boxes (in $record)"
echo "PASS"
