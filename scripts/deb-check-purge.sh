#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Run inside the fresh Debian root by deb-check.sh, after the game's check: purges the packages
# (the game and its data) and fails if any of its files is left, or any of its folders that no other package owns.
set -euo pipefail
mapfile -t paths < <(dpkg-query -L tobi-game tobi-game-data)
apt-get purge -y -qq tobi-game tobi-game-data >/dev/null
left=()
for path in "${paths[@]}"; do
  [ "$path" = /. ] && continue  # dpkg's name for the root
  if [ -d "$path" ] && [ ! -L "$path" ]; then
    dpkg-query -S "$path" >/dev/null 2>&1 || left+=("$path")
  elif [ -e "$path" ] || [ -L "$path" ]; then
    left+=("$path")
  fi
done
if [ ${#left[@]} -gt 0 ]; then
  printf 'left after purge: %s\n' "${left[@]}"
  echo "FAIL: the purge left files behind"
  exit 1
fi
echo "PASS: purged, ${#paths[@]} paths gone"
