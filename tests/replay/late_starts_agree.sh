#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A replay that starts at a late scene (`start SCENE`) must play as the whole story does from that
# scene on. For each late/*.replay: its input, moved to the moment the scene loads in the story
# of its language (road answered Yes), is played after that story's own input up to there; the
# trace from the scene's load on, times moved back, must equal the late replay's expected trace
# from its load on. `dump Runtime` lines are left out: its deepest wait counts the whole run.
set -euo pipefail
replay=$1
dir=$2
work=$3
mkdir -p "$work"
status=0

# Trace lines from the first "load SCENE" on, each time less the load's, without dump Runtime.
from_load() {
  awk -v scene="$2" '
    !started && $2 == "load" && $3 == scene && NF == 3 { started = 1; t0 = $1 }
    started && !($2 == "dump" && $3 == "Runtime") { t = $1 - t0; sub(/^[0-9.]+/, t); print }' "$1"
}

for late in "$dir"/late/*.replay; do
  name=$(basename "$late" .replay)
  read -r _ scene language < <(grep -m1 '^start ' "$late")
  case ${language:-English} in
    Italiano) story=story_it_yes ;; Français) story=story_fr_yes ;;
    English) story=story_en_yes ;; Español) story=story_es_yes ;;
    *) echo "FAIL: $name starts in an unknown language '$language'"; status=1; continue ;;
  esac
  loaded=$(awk -v scene="$scene" '$2 == "load" && $3 == scene && NF == 3 { print $1; exit }' "$dir/$story.expected")
  [ -n "$loaded" ] || { echo "FAIL: $story never loads $scene"; status=1; continue; }
  whole=$work/$name.whole.replay
  {
    # Settings first: the story's rolls only when its penalty, which draws them, comes before the
    # scene; then the story's input up to the load (input at that very moment is what loads the
    # scene), then the late replay's input, moved.
    if awk -v t0="$loaded" '$2 == "load" && $3 == "But" && $1 < t0 { found = 1 } END { exit !found }' "$dir/$story.expected"; then
      grep -hvE '^(at|end|start|#)' "$dir/$story.replay" || true
    else
      grep -hvE '^(at|end|start|roll|#)' "$dir/$story.replay" || true
    fi
    grep -hvE '^(at|end|start|#)' "$late" || true
    awk -v t0="$loaded" '$1 == "at" && ($2 < t0 || ($2 == t0 && $3 != "dump"))' "$dir/$story.replay"
    awk -v t0="$loaded" '$1 == "at" || $1 == "end" { t = $2 + t0; sub(/[0-9.]+/, t); print }' "$late"
  } >"$whole"
  (cd "$work" && "$replay" "$whole" >"$work/$name.whole.trace") || true
  if ! diff <(from_load "$dir/late/$name.expected" "$scene") <(from_load "$work/$name.whole.trace" "$scene") >"$work/$name.diff"; then
    echo "FAIL: $name, started at $scene, differs from $story from its load at $loaded on (late <, story >):"
    head -20 "$work/$name.diff"
    status=1
  fi
done
[ $status -ne 0 ] || echo "PASS: $(ls "$dir"/late/*.replay | wc -l) late starts agree with the story"
exit $status
