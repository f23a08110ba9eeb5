#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs each fuzz target of a TOBI_FUZZ build for SECONDS, from the corpus it kept last time and
# the seeds (the replayed stories, the game's sound files, tests/fuzz/inputs), and prints its speed,
# coverage and findings. A crash's input lands in BUILD/fuzz/findings/TARGET/ (emptied each run).
#   scripts/fuzz.sh BUILD SECONDS [TARGET...]     (default: every target)
set -euo pipefail
build=$(cd "$1" && pwd) seconds=$2
shift 2
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(script settings sound_file one_game replay)
source_dir=$(cd "$(dirname "$0")/.." && pwd)
inputs=$source_dir/tests/fuzz/inputs
work=$build/fuzz
failed=0
summary=()
for target in "${targets[@]}"; do
  corpus=$work/corpus/$target seeds=$work/seeds/$target findings=$work/findings/$target
  rm -rf "$findings"
  mkdir -p "$corpus" "$seeds" "$findings"
  cp -r "$inputs/$target/." "$seeds/"
  options=(-max_total_time="$seconds" -print_final_stats=1 -artifact_prefix="$findings/")
  case $target in
    script|replay)
      cp "$source_dir"/tests/replay/*.replay "$seeds/"
      for late in "$source_dir"/tests/replay/late/*.replay; do cp "$late" "$seeds/late_$(basename "$late")"; done
      options+=(-dict="$source_dir/tests/fuzz/script.dict" -max_len=4096) ;;
    sound_file)
      # The headers are what the checks read: the first few kilobytes of each file.
      for sound in "$build"/bin/*; do
        case $(head -c 4 "$sound" 2>/dev/null) in RIFF|OggS) head -c 4096 "$sound" >"$seeds/$(basename "$sound")" ;; esac
      done
      options+=(-max_len=4096) ;;
  esac
  # One run of the whole game must stay well under a second; a slower input is a finding too.
  [ "$target" = replay ] && options+=(-timeout=10)
  log=$work/$target.log
  echo "fuzzing $target for $seconds s (log: $log)"
  status=0
  (cd "$work" && "$build/bin/fuzz_$target" "${options[@]}" "$corpus" "$seeds") >"$log" 2>&1 || status=$?
  done_line=$(grep -E '^#[0-9]+.*(DONE|pulse|NEW|REDUCE|INITED)' "$log" | tail -1 || true)
  cov=$(sed -nE 's/.* cov: ([0-9]+) ft: ([0-9]+).*/cov=\1 ft=\2/p' <<<"$done_line")
  execs=$(sed -nE 's/^stat::number_of_executed_units: *([0-9]+)/\1/p' "$log")
  rate=$(sed -nE 's/^stat::average_exec_per_sec: *([0-9]+)/\1/p' "$log")
  found=$(find "$findings" -type f | wc -l)
  summary+=("$target: ${execs:-?} runs, ${rate:-?} exec/s, ${cov:-cov=? ft=?}, corpus $(find "$corpus" -type f | wc -l), findings $found")
  if [ "$status" != 0 ] || [ "$found" != 0 ]; then
    failed=1
    grep -E '^(==[0-9]+==ERROR|SUMMARY|.*runtime error)' "$log" | head -5 || true
  fi
done
printf '%s\n' "${summary[@]}"
exit $failed
