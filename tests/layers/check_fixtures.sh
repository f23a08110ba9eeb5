#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# check_fixtures.sh CHECK SOURCE WORK: the layer check must accept the real tree at SOURCE, refuse
# a root that is missing or not the game's, and reject copies of the tree made in WORK, each with
# one forbidden include planted in one layer, naming the rule and the planted line.
set -uo pipefail

check=$1 source=$2 work=$3
folders=(runtime lang shell sound scenes story)
failures=0

fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# run ROOT: the check's output in $out, its status in $code.
run() {
  out=$(bash "$check" "$1" 2>&1)
  code=$?
}

run "$source"
[ $code -eq 0 ] || fail "the real tree is rejected ($code): $out"

run "$work/no-such-tree"
[ $code -eq 2 ] || fail "a missing root gives $code, not 2: $out"
run ""
[ $code -eq 2 ] || fail "no root at all gives $code, not 2: $out"

# A copy of the tree, fresh for each case.
copy() {
  local each
  rm -rf "$work/tree"
  mkdir -p "$work/tree"
  for each in "${folders[@]}"; do
    cp -r "$source/$each" "$work/tree/"
  done
}

copy
rm -r "$work/tree/runtime/sdl"
run "$work/tree"
[ $code -eq 2 ] || fail "a tree without the SDL backend gives $code, not 2: $out"

# folder | include line planted after the first line of the folder's first source | the rule's words
cases=(
  'runtime|#include <QWidget>|a Qt, SDL or X11 header in the core layer'
  'runtime|#include "runtime/qt/QtBackend.h"|a backend'"'"'s header in the core layer'
  'runtime|#include "lang/Lingue.h"|a header of the game in the core layer'
  'lang|#include <SDL_mixer.h>|a Qt, SDL or X11 header in the modules layer'
  'shell|#include "runtime/headless/HeadlessBackend.h"|a backend'"'"'s header in the modules layer'
  'sound|#include "scenes/Maison.h"|a scene or the story in the modules layer'
  'lang|#include "story/GameStory.h"|a scene or the story in the modules layer'
  'lang|#include "shell/PlayScene.h"|a header of the shell in the lang layer'
  'scenes|#include <X11/Xlib.h>|a Qt, SDL or X11 header in the scenes layer'
  'scenes|#  include <QtWidgets/QWidget>|a Qt, SDL or X11 header in the scenes layer'
  'scenes|#include "runtime/sdl/SdlAudio.h"|a backend'"'"'s header in the scenes layer'
  'scenes|  #include "story/GameStory.h"|the story in the scenes layer'
  'scenes|#include "../story/GameStory.h"|a path that climbs out of its folder in the scenes layer'
  'story|#include <xcb/xcb.h>|a Qt, SDL or X11 header in the story layer'
  'story|#include "runtime/qt/SceneWindow.h"|a backend'"'"'s header in the story layer'
  'runtime/qt|#include <SDL.h>|an SDL header in the qt layer'
  'runtime/qt|#include "runtime/headless/Script.h"|another backend'"'"'s header in the qt layer'
  'runtime/qt|#include "story/GameScenes.h"|a header of the game in the qt layer'
  'runtime/headless|#include <X11/Xlib.h>|an SDL or X11 header in the headless layer'
  'runtime/headless|#include "runtime/sdl/SoundFile.h"|another backend'"'"'s header in the headless layer'
  'runtime/headless|#include "lang/Inizio.h"|a header of the game in the headless layer'
  'runtime/sdl|#include <QString>|a Qt or X11 header in the sdl layer'
  'runtime/sdl|#include "runtime/qt/Fonts.h"|another backend'"'"'s header in the sdl layer'
  'runtime/sdl|#include "sound/Suoni.h"|a header of the game in the sdl layer'
  'runtime|#include "runtime/../scenes/Maison.h"|a path that climbs out of its folder in the core layer'
)

# One copy serves every case: each plants its line and puts the file back afterwards.
copy
for entry in "${cases[@]}"; do
  IFS='|' read -r folder line rule <<<"$entry"
  target=$(cd "$work/tree" && ls "$folder"/*.cpp | head -1)
  sed -i "1a\\$line" "$work/tree/$target"
  run "$work/tree"
  cp "$source/$target" "$work/tree/$target"
  if [ $code -ne 1 ]; then
    fail "'$line' in $target: the check gives $code, not 1: $out"
  elif ! grep -qF "FAIL: $rule:" <<<"$out" || ! grep -qF "$target:2:$line" <<<"$out"; then
    fail "'$line' in $target: the check does not say '$rule' at $target:2: $out"
  else
    echo "rejected: '$line' in $target ($rule)"
  fi
done
rm -rf "$work/tree"

[ $failures -eq 0 ] && echo "PASS: the layer check accepts the tree and rejects every planted include"
[ $failures -eq 0 ]
