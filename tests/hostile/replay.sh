#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Hostile replay scripts and damaged sound files under tobi-replay: each case ends within two
# seconds with its documented status and message, and a bad siren leaves the story going on.
set -uo pipefail
replay=$1
bin=$2       # the folder with the game's sound files
scripts=$3   # tests/replay
work=$4/hostile-replay
rm -rf "$work" && mkdir -p "$work"
export QT_QPA_PLATFORM=offscreen SDL_AUDIODRIVER=dummy
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# run NAME COMMAND...: runs with a 5 s guard; sets status, out, err, ms. A run may take 2 s: a
# replay's start (Qt, the fonts, the check of every sound file) takes 0.3 s on an idle machine
# and passed 1 s on one shared by other builds; a hang still fails.
run() {
  local name=$1; shift
  local start=$(date +%s%N)
  timeout 5 "$@" >"$work/$name.out" 2>"$work/$name.err"
  status=$?
  ms=$((($(date +%s%N) - start) / 1000000))
  out=$(cat -v "$work/$name.out")
  err=$(cat -v "$work/$name.err")
  [ "$ms" -lt "${TOBI_TIME_LIMIT_MS:-2000}" ] || fail "$name took $ms ms"
}
# expect_unreadable NAME REASON: status 2, no trace, one line on stderr ending in REASON.
expect_unreadable() {
  [ "$status" -eq 2 ] || fail "$1: status $status"
  [ -z "$out" ] || fail "$1: printed a trace: $out"
  [ "$(wc -l <"$work/$1.err")" -eq 1 ] || fail "$1: stderr is not one line: $err"
  [[ "$err" == *"$2" ]] || fail "$1: stderr '$err' does not end in '$2'"
}

run dev_zero "$replay" /dev/zero
expect_unreadable dev_zero "cannot read /dev/zero: line 1 is longer than 65536 bytes"

run long_line bash -c "{ printf 'end 10\n#'; head -c 100000000 /dev/zero | tr '\\\\0' x; printf '\n'; } | '$replay' -"
expect_unreadable long_line "cannot read -: line 2 is longer than 65536 bytes"

run folder "$replay" "$work"
expect_unreadable folder "cannot read $work: Is a directory"

run missing "$replay" "$work/no-such-script"
expect_unreadable missing "cannot read $work/no-such-script: No such file or directory"

run full bash -c "printf 'end 100\n' | '$replay' - >/dev/full"
[ "$status" -eq 2 ] || fail "full disk: status $status"
[ "$err" = "tobi-replay: cannot write the trace: No space left on device" ] || fail "full disk: stderr '$err'"

# Control bytes and invalid UTF-8 come back escaped, so the trace holds none of them.
printf 'at 10 press \033[31mOk\000\a\nb\351\377\r\nend 30\n' >"$work/control.replay"
run control "$replay" "$work/control.replay"
[ "$status" -eq 1 ] || fail "control bytes: status $status"
expected='0 error line 2: unknown command "b\xE9\xFF": b\xE9\xFF
0 load Musique
0 load Splash
0 sound Splat async
0 show Splash
10 error no visible button "\x1B[31mOk\x00\x07" in the window that has input
30 end'
[ "$out" = "$expected" ] || fail "control bytes: trace is
$out"

# Snapshots: a screen too large for one is an error line at once, and a write that fails is the
# tool's own error line with the system's reason, with nothing from the PNG library on stderr.
for case in "huge:screen 20000 20000:$work/huge.png:cannot snap \"$work/huge.png\": a screen of 20000 x 20000 pixels is more than the 16777216 a snapshot may hold" \
            "full disk::/dev/full:cannot write \"/dev/full\": No space left on device" \
            "no folder::$work/none/shot.png:cannot write \"$work/none/shot.png\": No such file or directory"; do
  IFS=: read -r name screen file message <<<"$case"
  printf '%s\nat 10 snap %s\nend 20\n' "$screen" "$file" >"$work/snap.replay"
  run "snap-$name" "$replay" "$work/snap.replay"
  [ "$status" -eq 1 ] || fail "snap $name: status $status"
  grep -qxF "10 error $message" <<<"$out" || fail "snap $name: trace
$out"
  [ -z "$err" ] || fail "snap $name: stderr '$err'"
done
[ ! -e "$work/huge.png" ] || fail "the huge snapshot was written"

# A boarding wait left pending (the jeep, then the grass) with nothing else to come: the clock
# goes from one due moment to the next, so 2^31 ms of waiting end in moments, not minutes.
printf 'at 3500 key 13\nat 3600 key 13\nat 3700 click 1000 3900\nat 4000 click 300 4500\nend 2147483648\n' >"$work/long_wait.replay"
run long_wait "$replay" "$work/long_wait.replay"
[ "$status" -eq 0 ] || fail "long wait: status $status"
[ "$(tail -n 1 <<<"$out")" = "2147483648 end" ] || fail "long wait: the run did not reach its end: $(tail -n 1 <<<"$out")"

# Every trace line is written as it happens: one write a line, nothing left in a buffer.
printf 'answer no\nat 3500 key 13\nend 4000\n' >"$work/story.replay"
strace -f -qq -e trace=write -e signal=none -o "$work/writes.log" "$replay" "$work/story.replay" >"$work/story.out" 2>/dev/null
lines=$(wc -l <"$work/story.out")
writes=$(grep -c '^[0-9]* *write(1,' "$work/writes.log")
[ "$lines" -gt 10 ] && [ "$writes" -eq "$lines" ] || fail "$lines trace lines in $writes writes"

# A damaged siren in the game's folder: one line on stderr naming it, and the road's story goes
# on to the police line at once (the siren lasts nothing) and to the end.
game=$work/game
mkdir -p "$game"
cp "$replay" "$game/"
for sound in Bravo Camera Passo Police Splat Tifosi auto stop SndCredits SndMaison SndStade Sndexit; do
  [ -e "$bin/$sound" ] && cp "$bin/$sound" "$game/"
done
le16() { printf "\\\\x%02x\\\\x%02x" $(($1 & 255)) $((($1 >> 8) & 255)); }
le32() { printf "%s%s" "$(le16 $(($1 & 65535)))" "$(le16 $((($1 >> 16) & 65535)))"; }
# wav CHANNELS RATE BITS DATA_BYTES: a PCM header whose data chunk claims DATA_BYTES, then 100 bytes.
wav() {
  local align=$(($1 * $3 / 8))
  printf "RIFF$(le32 $((36 + $4)))WAVEfmt $(le32 16)$(le16 1)$(le16 $1)$(le32 $2)$(le32 $(($2 * align)))$(le16 $align)$(le16 $3)data$(le32 $4)"
  head -c 100 /dev/urandom
}
for case in "1 Hz:sample rate of 1 Hz" "0 channels:0 channels" "claim past the end:data length" \
            "FIFO:not a regular file" "folder:a folder" "past the cap:larger than 4 MB"; do
  name=${case%%:*} reason=${case#*:}
  rm -rf "$game/Police"
  case $name in
    "1 Hz") wav 1 1 8 100 >"$game/Police" ;;
    "0 channels") wav 0 22050 16 100 >"$game/Police" ;;
    "claim past the end") wav 1 22050 16 1000000 >"$game/Police" ;;
    FIFO) mkfifo "$game/Police" ;;
    folder) mkdir "$game/Police" ;;
    "past the cap") wav 1 22050 16 100 >"$game/Police" && truncate -s 5M "$game/Police" ;;
  esac
  run "police-$name" "$game/tobi-replay" "$scripts/road_no_yes_police.replay"
  [ "$status" -eq 0 ] || fail "Police as $name: status $status"
  [ "$err" = "tobi: sound file $game/Police is not played: ${err##*: }" ] && [[ "$err" == *"$reason"* ]] \
    && [ "$(wc -l <"$work/police-$name.err")" -eq 1 ] || fail "Police as $name: stderr '$err'"
  grep -qx '8100 sound Police wait' <<<"$out" && grep -q '^8100 dialog title="Police of Brescia"' <<<"$out" \
    && grep -qx '13100 show Stadio' <<<"$out" || fail "Police as $name: the story did not go on:
$out"
done

# Music files and background effects never play in these replays, and a damaged one still shows:
# at start each file gets the game's checks, one stderr line a bad file, the trace as before.
rm -rf "$game/Police" && cp "$bin/Police" "$game/"
printf 'end 10\n' >"$work/short.replay"
run clean "$game/tobi-replay" "$work/short.replay"
[ "$status" -eq 0 ] && [ -z "$err" ] || fail "an undamaged install: status $status, stderr '$err'"
clean=$out
damage=("wav 1 1 8 100" "head -c 5000 /dev/urandom" "wav 0 22050 16 100" "printf OggS")
i=0
for sound in Splat Passo auto Bravo Camera Police stop Tifosi SndMaison SndStade Sndexit SndCredits; do
  eval "${damage[$((i++ % 4))]}" >"$game/$sound"
done
run damaged "$game/tobi-replay" "$work/short.replay"
[ "$status" -eq 0 ] && [ "$out" = "$clean" ] || fail "a damaged install changed the short replay: status $status
$out"
for sound in Splat Passo auto Bravo Camera Police stop Tifosi SndMaison SndStade Sndexit SndCredits; do
  [ "$(grep -c "^tobi: sound file $game/$sound is not played: " "$work/damaged.err")" -eq 1 ] \
    || fail "$sound damaged: not named once on stderr"
done
[ "$(wc -l <"$work/damaged.err")" -eq 12 ] || fail "a damaged install: stderr is not 12 lines: $err"

[ "$failures" -eq 0 ] && echo "all cases passed"
exit $((failures > 0))
