#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian package as a distribution does, `dpkg-buildpackage -us -uc -b` with
# debhelper, from a copy of this tree in OUT/src: dpkg-buildpackage writes the .deb, .buildinfo
# and .changes into the parent folder of the tree it builds, and they are moved into OUT, so
# nothing is written outside OUT. The copy is what git knows of the tree (committed or not,
# less what it ignores), or the whole tree less its build folders outside git.
#   scripts/build-deb.sh OUT [JOBS]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
mkdir -p "$1"
out=$(cd "$1" && pwd)
jobs=${2:-$(nproc)}
src=$out/src/tobi-game
rm -rf "$out/src"
rm -f "$out"/tobi-game_* "$out"/tobi-game-data_* "$out"/tobi-game-dbgsym_*
mkdir -p "$src"
if git -C "$root" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  (cd "$root" && git ls-files -z --cached --others --exclude-standard \
     | while IFS= read -r -d '' f; do [ -e "$f" ] && printf '%s\0' "$f"; done \
     | tar --null -T - -cf -) | tar -C "$src" -xf -
else
  tar -C "$root" --exclude=./build --exclude='./build-*' --exclude='./obj-*' --exclude="./${out#"$root"/}" -cf - . \
    | tar -C "$src" -xf -
fi
(cd "$src" && DEB_BUILD_OPTIONS="parallel=$jobs ${DEB_BUILD_OPTIONS:-}" dpkg-buildpackage -us -uc -b)
mv "$out"/src/*.deb "$out"/src/*.ddeb "$out"/src/*.buildinfo "$out"/src/*.changes "$out"/ 2>/dev/null || true
rm -rf "$out/src"
ls "$out"/tobi-game_*.deb
