#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# recordings_agree.sh REPLAY SOURCE WORK: every replay script, recorded as it plays (--record),
# and the recording replayed: the same trace, line for line and to the millisecond. Dumps,
# snapshots and the script's own errors are no input and are not recorded; the end of a run is
# the recording's own.
set -uo pipefail
replay=$1
source=$2
work=$3
mkdir -p "$work"
status=0
compared=0
story() { grep -Ev '^[0-9]+ (dump|snap|error|end)( |$)' "$1"; }
for script in "$source"/*.replay; do
  name=$(basename "$script" .replay)
  grep -q '^start ' "$script" && continue
  "$replay" --record "$work/$name.recorded" "$script" > "$work/$name.first" 2>/dev/null
  "$replay" "$work/$name.recorded" > "$work/$name.again" 2>"$work/$name.again.err"
  if ! diff <(story "$work/$name.first") <(story "$work/$name.again") > "$work/$name.diff"; then
    echo "FAIL: $name: the recording replays differently:"
    head -20 "$work/$name.diff"
    status=1
  elif grep -q '^[0-9]* error' "$work/$name.again"; then
    echo "FAIL: $name: the recording has lines the replay cannot read:"
    grep '^[0-9]* error' "$work/$name.again" | head -5
    status=1
  fi
  compared=$((compared + 1))
done
[ "$compared" -gt 0 ] || { echo "FAIL: no scripts in $source"; exit 1; }
[ "$status" -eq 0 ] && echo "PASS: $compared recordings replay as their scripts did"
exit "$status"
