#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Puts the licence's SPDX line at the top of every source file that lacks it (after a #! line or
# an XML declaration), in the file's own comment style; with --check, only lists those that lack
# it and fails if any does. Run it again after new files arrive.
#   scripts/spdx-headers.sh [--check] [ROOT]
# Source files: C++ sources and headers, shell scripts, CMake and make files, debian/rules, the
# desktop files' templates, and the text sources of the pictures, sounds and tunes in assets/.
# Data read by tests byte for byte (replay scripts, expected traces, fixtures, file lists) is not.
set -euo pipefail
check=0
if [ "${1:-}" = --check ]; then check=1; shift; fi
root=$(cd "${1:-$(dirname "$0")/..}" && pwd)
cd "$root"
gpl='SPDX-License-Identifier: GPL-3.0-or-later'
cc0='SPDX-License-Identifier: CC0-1.0'

list_files() {
  if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    git ls-files --cached --others --exclude-standard
  else
    find . -path ./build -prune -o -path './build-*' -prune -o -path './obj-*' -prune \
      -o -path ./debian/tobi-game -prune -o -path ./debian/tobi-game-data -prune -o -path ./debian/tmp -prune \
      -o -path ./debian/.debhelper -prune -o -type f -print | sed 's|^\./||'
  fi | while IFS= read -r f; do [ -f "$f" ] && printf '%s\n' "$f"; done | LC_ALL=C sort
}

# The comment line a file's header takes, left in $header; nothing for a file that is not a
# source file. No subshell per file: the tree has hundreds.
header_for() {
  header=
  case $1 in
    tests/assets/fixtures/*) ;;
    *.cpp|*.h) header="// $gpl" ;;
    *.metainfo.xml.in) header="<!-- $cc0 -->" ;;
    *.6.in) header=".\\\" $gpl" ;;
    *.sh|*.cmake|*/CMakeLists.txt|CMakeLists.txt|Makefile|debian/rules|.ci/run|tests/*.supp|.clang-tidy) header="# $gpl" ;;
    desktop/*.desktop.in) header="# $gpl" ;;
    assets/*.txt|assets/*.sfx|assets/*.tune) header="# $gpl" ;;
  esac
}

# Whether one of the file's first three lines carries an SPDX line.
has_spdx() {
  local line n=0
  while [ $n -lt 3 ] && { IFS= read -r line || [ -n "$line" ]; }; do
    [[ $line == *SPDX-License-Identifier:* ]] && return 0
    n=$((n + 1))
  done <"$1"
  return 1
}

missing=0
while IFS= read -r f; do
  header_for "$f"
  [ -n "$header" ] || continue
  has_spdx "$f" && continue
  if [ "$check" = 1 ]; then
    echo "no SPDX line: $f"
    missing=$((missing + 1))
    continue
  fi
  first=$(head -n 1 "$f")
  if [[ $first == '#!'* || $first == '<?xml'* ]]; then
    { printf '%s\n%s\n' "$first" "$header"; tail -n +2 "$f"; } >"$f.spdx"
  else
    { printf '%s\n' "$header"; cat "$f"; } >"$f.spdx"
  fi
  chmod --reference="$f" "$f.spdx"
  mv "$f.spdx" "$f"
done < <(list_files)
[ "$missing" = 0 ] || { echo "$missing source files lack the SPDX line"; exit 1; }
