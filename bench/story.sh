#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# One whole story of the real game under a private Xvfb, played with real keys and clicks, for the
# bench's figures: bench/story.sh GAME OUT PROBE. The game writes its trace with ticks and its
# recording to OUT; a sampler notes its CPU time every 0.1 s; OUT/marks.txt holds the wall clock
# (ms) of the still stretches the CPU figures are taken over; the input probe's latencies go to
# OUT/probe-house.txt (walks started by clicks) and OUT/probe-penalty.txt (the power bar growing
# with D), each input with its time to the screen and to its line in the game's recording;
# OUT/frames.txt has each window's map and first frame (tobi-frame-watch, beside the probe). The
# audio driver is the caller's SDL_AUDIODRIVER.
set -euo pipefail
game=$1
out=$2
probe=$3
here=$(cd "$(dirname "$0")" && pwd)
mkdir -p "$out"
rm -f "$out"/{trace.txt,record.txt,cpu.txt,marks.txt,probe-house.txt,probe-penalty.txt,memory.txt,frames.txt}
source "$here/../tests/xvfb/lib.sh"
start_xvfb

sampler=
frames=
stop_sampler() { [ -z "$sampler" ] || { kill "$sampler" 2>/dev/null || true; wait "$sampler" 2>/dev/null || true; }; }
stop_frames() { [ -z "$frames" ] || { kill "$frames" 2>/dev/null || true; wait "$frames" 2>/dev/null || true; }; }
trap 'stop_sampler; stop_frames; cleanup' EXIT
frame_watch=$(dirname "$probe")/tobi-frame-watch
if [ -x "$frame_watch" ]; then
  "$frame_watch" >"$out/frames.txt" &
  frames=$!
fi
mark() { echo "$1 ${2:-$(now_ms)}" >>"$out/marks.txt"; }
# Seconds of the game standing still, noted as the stretch NAME.
still() { sleep 0.7; mark "$1_from"; sleep "$2"; mark "$1_to"; }
# The game's resident memory now (VmRSS) or its peak so far (VmHWM), in kB, noted as NAME.
memory() { echo "$1 $(awk -v f="$2:" '$1 == f {print $2}' "/proc/$game_pid/status")" >>"$out/memory.txt"; }

"$game" --trace "$out/trace.txt" --trace-ticks --record "$out/record.txt" 2>"$out/stderr.txt" &
game_pid=$!
python3 "$here/cpu_sampler.py" "$game_pid" "$out/cpu.txt" &
sampler=$!

# The picker waits.
window_of Lingua 10 >/dev/null || fail "no picker"
still picker 5
enter
answer_box "Tobi Lanzetti" 5
# The Enter that answered the house's opening box lines the game's clock up with the wall clock.
mark house_answer "$last_return"
house=$(window_of Maison 5) || fail "no house"
still house 5
memory house VmRSS

# Walks started by clicks on the grass, 40 pixels apart; the probe watches Tobi's corner of the
# lawn (client area from (150, 180), one pixel inside the window).
"$probe" --recording "$out/record.txt" click "$house" 151 181 110 90 "${HOUSE_CLICKS:-30}" 300 241 251 201 251 >"$out/probe-house.txt" \
  || fail "the input probe failed in the house"

# On to the road, its question, the stadium arrival and the coach, and a clean slalom.
xdotool mousemove $((315 + 1 + 91)) $((227 + 1 + 264)) click 1
geometry_of Chemin 10 >/dev/null || fail "no road after clicking the jeep"
xdotool mousemove $((220 + 1 + 40)) $((237 + 1 + 247)) click 1
answer_box "Tobi Lanzetti" 5
window_of Stadio 5 >/dev/null || fail "no stadium after answering Yes"
answer_box "Amilcare Pellacani (Coach of Brescia)" 20
start_attempt
win_slalom

# The penalty: 99 taps of D after the clock starts, each watched on the bar's top row; the clock
# then runs out and shoots at 99 %, a goal with the keeper's dive (one time in a hundred a save).
penalty=$(window_of But 3) || fail "no penalty"
answer_box "Information" 3
at $((last_return + 4400))
"$probe" --recording "$out/record.txt" key "$penalty" 21 302 300 1 d 99 85 >"$out/probe-penalty.txt" || fail "the input probe failed in the penalty"
box=$(window_of MyMsgBox 20) || fail "no box after the shot"
[ "$(title_of "$box")" = "$(desktop_name "Tobi Game")" ] || fail "the shot did not score: $(title_of "$box")"
answer_box "Tobi Game" 5 1

# The exit and the credits; the roll ends about 31 s after the credits show.
window_of UscitaST 3 >/dev/null || fail "the second button did not lead to the stadium exit"
window_of Credits 40 >/dev/null || fail "no credits after the exit"
credits_shown=$(now_ms)
at $((credits_shown + 32500)) late-ok
still credits_stopped 5
memory peak VmHWM
xdotool key space
for _ in $(seq 100); do alive || break; sleep 0.05; done
alive && fail "space after the roll did not end the game"
wait "$game_pid" || fail "the game ended with status $?"
game_pid=
stop_sampler
sampler=
stop_frames
frames=
echo "story played: $out"
