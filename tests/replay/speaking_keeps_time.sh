#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# speaking_keeps_time.sh REPLAY SOURCE WORK: every replay script, with self-voicing turned on
# (`speak` added at its end, so its line numbers stay), prints its expected trace once the
# speak lines are taken out: reading aloud changes nothing else, and nothing's time.
set -uo pipefail
replay=$(realpath "$1")
source=$2
work=$3
mkdir -p "$work"
status=0
compared=0
for script in "$source"/*.replay "$source"/late/*.replay; do
  name=$(basename "$script" .replay)
  expected=${script%.replay}.expected
  grep -q '^speak$' "$script" && continue
  { cat "$script"; printf '\nspeak\n'; } > "$work/$name.replay"
  (cd "$work" && "$replay" "$name.replay" > "$name.spoken" 2>/dev/null)
  if ! diff <(grep -Ev '^[0-9]+ speak ' "$work/$name.spoken") "$expected" > "$work/$name.diff"; then
    echo "FAIL: $name: speaking changes the trace:"
    head -20 "$work/$name.diff"
    status=1
  fi
  compared=$((compared + 1))
done
[ "$compared" -gt 0 ] || { echo "FAIL: no scripts in $source"; exit 1; }
[ "$status" -eq 0 ] && echo "PASS: $compared scripts keep their traces when spoken"
exit "$status"
