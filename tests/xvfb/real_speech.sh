#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# --speak in the real game: a private speech-dispatcher with the espeak-ng module, logging what
# it is given and playing into a private PulseAudio's null sink, hears the picker's prompt in the
# English voice and the language's name in its own, the house's first line (with its speaker) once
# real Enter keys have passed the picker, and then the quit question. Ctrl+M typed for real switches the sound off, and the
# trace says so. With no speech server to answer, the game says so once on stderr and plays on.
set -euo pipefail
game=$1
work=$2
source "$(dirname "$0")/lib.sh"
for tool in speech-dispatcher espeak-ng pulseaudio; do
  command -v "$tool" >/dev/null || fail "$tool is not installed (scripts/setup.sh test)"
done

speech=$work/speech
rm -rf "$speech"
mkdir -p "$speech/conf" "$speech/log"
cp -r /etc/speech-dispatcher/modules "$speech/conf/"
# The module plays for real, into a null sink: a line begins and ends as on a desktop, and a line
# cut off by the next is cancelled as there (a module with no sound device hangs on a cancel).
mkdir -p "$speech/pulse"
XDG_RUNTIME_DIR=$speech/pulse HOME=$speech/pulse pulseaudio -n --daemonize=no --exit-idle-time=-1 --disallow-exit \
  -L "module-native-protocol-unix socket=$speech/pulse/native auth-anonymous=1" \
  -L "module-null-sink sink_name=speech" -L "module-always-sink" >"$speech/pulse.out" 2>&1 &
pulse=$!
for _ in $(seq 100); do [ -S "$speech/pulse/native" ] && break; sleep 0.05; done
[ -S "$speech/pulse/native" ] || fail "PulseAudio did not start: $(tail -3 "$speech/pulse.out")"
# Level 5 logs every text the server is given, and with it the connection's language.
cat > "$speech/conf/speechd.conf" <<'CONF'
LogLevel 5
AudioOutputMethod "pulse"
DefaultModule espeak-ng
AddModule "espeak-ng" "sd_espeak-ng" "espeak-ng.conf"
CONF
PULSE_SERVER=unix:$speech/pulse/native \
speech-dispatcher -s -t 0 -l 5 -c unix_socket -S "$speech/sock" -C "$speech/conf" -L "$speech/log" \
  -P "$speech/pid" > "$speech/server.out" 2>&1 &
speechd=$!
# The game first, then the server; a server whose module is stuck on a sound device that is not
# there does not end on TERM, so it and its module are then killed.
# The sound server goes last, whichever way the speech server ended.
stop_speechd() {
  cleanup
  kill "$speechd" 2>/dev/null || true
  for _ in $(seq 30); do kill -0 "$speechd" 2>/dev/null || break; sleep 0.1; done
  if kill -0 "$speechd" 2>/dev/null; then
    pkill -KILL -P "$speechd" 2>/dev/null || true
    kill -KILL "$speechd" 2>/dev/null || true
  fi
  kill "$pulse" 2>/dev/null || true
}
trap stop_speechd EXIT
for _ in $(seq 100); do [ -S "$speech/sock" ] && break; sleep 0.05; done
[ -S "$speech/sock" ] || fail "speech-dispatcher did not start: $(tail -3 "$speech/server.out")"
export SPEECHD_ADDRESS=unix_socket:$speech/sock
log=$speech/log/speech-dispatcher.log

# The server logs each text it is given; waits up to $2 s for $1.
heard() {
  for _ in $(seq $(($2 * 10))); do grep -aqF -- "$1" "$log" 2>/dev/null && return 0; sleep 0.1; done
  return 1
}

# The language the server was told on the connection that gave it text $1, as it was then.
language_of() {
  awk -v text="$1" 'match($0, /speechd: +[0-9]+:DATA:\|/) {
      fd = substr($0, RSTART, RLENGTH); gsub(/[^0-9]/, "", fd); said = substr($0, RSTART + RLENGTH); sub(/\r$/, "", said)
      if (said ~ /^SET SELF LANGUAGE /) language[fd] = substr(said, 19)
      else if (said == text) { print language[fd]; exit }
    }' "$log"
}

start_xvfb
"$game" --speak --trace "$work/speech.trace" 2> "$work/speech.err" &
game_pid=$!
picker_with_keyboard 10 >/dev/null || fail "no language window"
# The picker's prompt is read in English, the language's name in its own voice.
heard "Italiano" 30 || fail "speech-dispatcher was not given the picker's language (log in $speech/log)"
[[ "$(language_of "Select language :")" == en* ]] || fail "the picker's prompt was read in '$(language_of "Select language :")', not English"
[[ "$(language_of "Italiano")" == it* ]] || fail "Italiano was read in '$(language_of "Italiano")', not Italian"
enter
window_of MyMsgBox 5 >/dev/null || fail "no dialogue box in the house"
# The voice's engine lists its voices first (seconds, with espeak-ng's hundreds): the line waits
# for it on the voice's own thread, never on the game's.
heard "Tobi Lanzetti. Devo andare allo stadio per allenarmi!" 30 \
  || fail "speech-dispatcher was not given the house's first line (log in $speech/log)"
[[ "$(language_of "Tobi Lanzetti. Devo andare allo stadio per allenarmi!")" == it* ]] || fail "the line was not read in Italian"

xdotool key ctrl+m
for _ in $(seq 40); do grep -q ' mute on$' "$work/speech.trace" && break; sleep 0.05; done
grep -q ' mute on$' "$work/speech.trace" || fail "Ctrl+M did not switch the sound off: $(tail -3 "$work/speech.trace")"
xdotool key ctrl+m
enter
gone MyMsgBox 5 || fail "Enter did not close the box"
answers_esc || fail "Esc did not ask the quit question, or Esc did not answer it"
alive || fail "the game ended"
grep -q ' mute off$' "$work/speech.trace" || fail "the second Ctrl+M did not switch the sound on"
[ ! -s "$work/speech.err" ] || fail "the game wrote to stderr: $(head -3 "$work/speech.err")"
kill "$game_pid"; wait "$game_pid" 2>/dev/null || true; game_pid=

# No server at that address: one line on stderr, and the story goes on to the house's box.
SPEECHD_ADDRESS=unix_socket:$speech/none "$game" --speak 2> "$work/nospeech.err" &
game_pid=$!
picker_with_keyboard 10 >/dev/null || fail "no language window without a speech server"
enter
window_of MyMsgBox 5 >/dev/null || fail "no dialogue box without a speech server"
for _ in $(seq 50); do [ -s "$work/nospeech.err" ] && break; sleep 0.1; done
[ "$(grep -c 'lines are not read aloud' "$work/nospeech.err")" = 1 ] && [ "$(wc -l < "$work/nospeech.err")" = 1 ] \
  || fail "without a speech server stderr held: $(head -5 "$work/nospeech.err")"
alive || fail "the game ended without a speech server"
echo "PASS"
