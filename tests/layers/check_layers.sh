#!/usr/bin/env bash
# The layers' include rules: the core, the game's modules, the scenes and the story include no Qt
# or SDL header and no backend; the phrase book and the shell know no scene and no story.
set -uo pipefail
root=$1
status=0
# forbid PATTERN DESCRIPTION FILES...: every include line matching PATTERN is a failure.
forbid() {
  local pattern=$1 what=$2
  shift 2
  local hits
  hits=$(grep -nE "^[[:space:]]*#[[:space:]]*include[[:space:]]*[<\"]($pattern)" "$@" 2>/dev/null || true)
  if [ -n "$hits" ]; then
    echo "FAIL: $what:"
    echo "$hits"
    status=1
  fi
}
cd "$root"
core=(runtime/*.h runtime/*.cpp)
game=(lang/* shell/* sound/* scenes/* story/*)
forbid 'Q[A-Za-z]|qt|SDL|X11/|xcb/' "a Qt, SDL or X11 header above the backends" "${core[@]}" "${game[@]}"
forbid 'runtime/(qt|sdl|headless)/' "a backend's header in the core or the game" "${core[@]}" "${game[@]}"
forbid 'scenes/|story/' "a scene or the story in the phrase book, the shell or the sound cues" lang/* shell/* sound/*
forbid 'story/' "the story in a scene" scenes/*
[ $status -eq 0 ] && echo "PASS: layers keep to their includes"
exit $status
