#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The built desktop entry and AppStream metadata: the screenshots listed are exactly the pictures
# in docs/screenshots/, each with a caption, under the home page; the releases are the entries of
# debian/changelog, newest first; the names and summaries come in every language the game speaks.
#   desktop_metadata.sh SOURCE METAINFO DESKTOP_ENTRY HOMEPAGE
set -euo pipefail
source=$1
metainfo=$2
entry=$3
homepage=$4
fail() { echo "FAIL: $*"; exit 1; }

diff -u <(cd "$source/docs/screenshots" && ls -- *.png | LC_ALL=C sort) \
  <(sed -n 's|^ *<image>\(.*\)</image>$|\1|p' "$metainfo" | sed "s|^$homepage/screenshots/||" | LC_ALL=C sort) \
  || fail "the metadata's screenshots are not the pictures in docs/screenshots/ under $homepage/screenshots/"
[ "$(grep -c '<screenshot[ >]' "$metainfo")" = "$(grep -c '<caption>[^<]' "$metainfo")" ] \
  || fail "a screenshot has no caption"
[ "$(grep -c '<screenshot type="default">' "$metainfo")" = 1 ] || fail "not exactly one default screenshot"
# A software centre shows the default screenshot first and large: the game itself, at least
# 620 x 350 pixels, not a screen that is mostly the black around the scenes.
default=$(sed -n '/<screenshot type="default">/,/<\/screenshot>/s|^ *<image>.*/\([^/]*\)</image>$|\1|p' "$metainfo")
read -r width height black <<<"$(convert "$source/docs/screenshots/$default" -fill white +opaque black \
  -format '%w %h %[fx:1-mean]' info:)"
[ "$width" -ge 620 ] && [ "$height" -ge 350 ] || fail "the default screenshot $default is $width x $height"
awk -v b="$black" 'BEGIN { exit !(b < 0.25) }' || fail "the default screenshot $default is $black black"
# None is a thumbnail: each is at least 320 x 240 pixels.
for shot in "$source"/docs/screenshots/*.png; do
  read -r width height <<<"$(identify -format '%w %h' "$shot")"
  [ "$width" -ge 320 ] && [ "$height" -ge 240 ] || fail "the screenshot $(basename "$shot") is only $width x $height"
done

diff -u <(sed -n 's/^tobi-game (\([^)]*\)).*/\1/p' "$source/debian/changelog") \
  <(sed -n 's/.*<release version="\([^"]*\)".*/\1/p' "$metainfo") \
  || fail "the metadata's releases are not debian/changelog's entries"
top_date=$(sed -n 's/^ -- .*  [A-Za-z]*, \([0-9]*\) \([A-Za-z]*\) \([0-9]*\) .*/\1 \2 \3/p' "$source/debian/changelog" | head -1)
grep -q "<release version=\"[^\"]*\" date=\"$(date -u -d "$top_date" +%F)\">" "$metainfo" \
  || fail "the newest release's date is not the changelog's ($top_date)"
first_item=$(sed -n 's/^  \* //p' "$source/debian/changelog" | head -1)
grep -qF "<p>$first_item" "$metainfo" || fail "the release's description is not the changelog's: $first_item"

for lang in it fr es; do
  for key in Name GenericName Comment Keywords; do
    grep -q "^$key\[$lang\]=." "$entry" || fail "the desktop entry has no $key[$lang]"
  done
  for element in name summary; do
    grep -q "<$element xml:lang=\"$lang\">[^<]" "$metainfo" || fail "the metadata has no $element in $lang"
  done
done
echo "PASS"
