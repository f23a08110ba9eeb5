#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# check_layers.sh ROOT: the layers' include rules, checked on the sources of the tree at ROOT.
# The core and the game (modules, scenes, story) include no Qt, SDL or X11 header and no backend;
# each backend includes nothing of the game and no other backend (the headless one draws with the
# Qt painter); each game layer includes nothing from a layer above it; the phrase book (lang/)
# includes nothing of the shell; no include climbs out of its folder with "..". The build's
# include roots stop most of this at compile time; this check also covers the headers every
# compiler finds (<SDL2/SDL.h>, <X11/Xlib.h>) and the paths that climb. Exits 0 when every rule holds, 1 when one is broken, 2 when ROOT is not the game's tree.
set -uo pipefail
shopt -s nullglob

root=${1-}
if [ -z "$root" ] || [ ! -d "$root" ]; then
  echo "FAIL: no source tree at '$root'"
  exit 2
fi
cd "$root" || exit 2

# The sources of each layer.
declare -A layer=(
  [core]="runtime/*.h runtime/*.cpp"
  [qt]="runtime/qt/*.h runtime/qt/*.cpp"
  [headless]="runtime/headless/*.h runtime/headless/*.cpp"
  [sdl]="runtime/sdl/*.h runtime/sdl/*.cpp"
  [modules]="lang/*.h lang/*.cpp shell/*.h shell/*.cpp sound/*.h sound/*.cpp"
  [scenes]="scenes/*.h scenes/*.cpp"
  [story]="story/*.h story/*.cpp"
  [lang]="lang/*.h lang/*.cpp"
)
names=(core qt headless sdl modules scenes story lang)
for name in "${names[@]}"; do
  files=(${layer[$name]})
  if [ ${#files[@]} -eq 0 ]; then
    echo "FAIL: $root has no sources for the $name layer (${layer[$name]})"
    exit 2
  fi
done

# What an include names, after its < or ".
qt='Q[A-Za-z]|qt|q[a-z_]+\.h'
sdl='SDL'
x11='X11/|xcb/'
game='(lang|shell|sound|scenes|story)/'
climbs='([^">]*/)?\.\./'

# Every include line of each layer, as FILE:LINE:TEXT, read once.
declare -A includes
for name in "${names[@]}"; do
  files=(${layer[$name]})
  includes[$name]=$(grep -HnE '^[[:space:]]*#[[:space:]]*include' "${files[@]}")
done

status=0
# forbid LAYER PATTERN WHAT: every include line of LAYER whose header matches PATTERN is a failure.
forbid() {
  local name=$1 pattern=$2 what=$3
  local re="^[^:]*:[0-9]+:[[:space:]]*#[[:space:]]*include[[:space:]]*[<\"]($pattern)"
  local line hits=()
  while IFS= read -r line; do
    [[ $line =~ $re ]] && hits+=("$line")
  done <<<"${includes[$name]}"
  if [ ${#hits[@]} -gt 0 ]; then
    echo "FAIL: $what in the $name layer:"
    printf '%s\n' "${hits[@]}"
    status=1
  fi
}

for name in core modules scenes story; do
  forbid "$name" "$qt|$sdl|$x11" "a Qt, SDL or X11 header"
  forbid "$name" 'runtime/(qt|headless|sdl)/' "a backend's header"
done
forbid core "$game" "a header of the game"
forbid modules 'scenes/|story/' "a scene or the story"
# Inside the modules, the shell (splash, music, play-scene base) builds on the phrase book, never
# the other way round.
forbid lang 'shell/' "a header of the shell"
forbid scenes 'story/' "the story"

forbid qt "$sdl" "an SDL header"
forbid qt 'runtime/(headless|sdl)/' "another backend's header"
forbid headless "$sdl|$x11" "an SDL or X11 header"
forbid headless 'runtime/sdl/' "another backend's header"
forbid sdl "$qt|$x11" "a Qt or X11 header"
forbid sdl 'runtime/(qt|headless)/' "another backend's header"
for name in qt headless sdl; do
  forbid "$name" "$game" "a header of the game"
done

for name in "${names[@]}"; do
  forbid "$name" "$climbs" "a path that climbs out of its folder"
done

[ $status -eq 0 ] && echo "PASS: layers keep to their includes"
exit $status
