#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The Debian packages as a distribution builds them (scripts/build-deb.sh: dpkg-buildpackage with
# debhelper, the tests off) hold the installed files under /usr with the program in /usr/games:
# the sounds and music in tobi-game-data, for all architectures, and the rest in tobi-game, which
# depends on that very version. The game starts from the menu by its full path, depends on the
# libraries dpkg-shlibdeps found and on Qt's display plugins, is linked with the hardening flags
# of dpkg-buildflags, and lintian, as pedantic as it goes, finds no error, no warning, and no
# remark on a large /usr/share in the package built for one architecture.
#   deb_package.sh SOURCE INSTALLED_FILES
set -euo pipefail
source=$1
list=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

bash "$source/scripts/build-deb.sh" "$work/out" 2 >"$work/build.log" 2>&1 || { tail -50 "$work/build.log"; fail "dpkg-buildpackage"; }
grep -q -- "-DBUILD_TESTING=OFF" "$work/build.log" || fail "the package was not configured with the tests off"
deb=$(ls "$work"/out/tobi-game_*.deb)
data=$(ls "$work"/out/tobi-game-data_*_all.deb) || fail "no tobi-game-data package for all architectures"
files() { dpkg-deb --contents "$1" | grep -v '^d' | awk '{print $6}' | sed 's|^\./||'; }
game_files=$(files "$deb")
data_files=$(files "$data")
# Each package carries its own changelog and copyright; the rest is the installed list, split.
diff -u <(sed 's|^bin/|games/|; s|^|usr/|' "$list" | LC_ALL=C sort) \
  <({ echo "$game_files"; grep -v '^usr/share/doc/tobi-game-data/' <<<"$data_files"; } | LC_ALL=C sort) \
  || fail "the packages' files differ from the list"
! grep -v -e '^usr/share/doc/tobi-game-data/' -e '^usr/share/tobi-game/' <<<"$data_files" \
  || fail "tobi-game-data holds more than the sounds and music"
! grep '^usr/share/tobi-game/' <<<"$game_files" || fail "tobi-game holds sounds or music"
dpkg-deb -x "$deb" "$work/root"
grep -qx 'Exec=/usr/games/tobi-game' "$work"/root/usr/share/applications/*.desktop \
  || fail "the menu entry does not start /usr/games/tobi-game"
depends=$(dpkg-deb --field "$deb" Depends)
for needed in qt6-qpa-plugins libqt6widgets6 libsdl2-mixer-2.0-0 libc6; do
  grep -q "$needed" <<<"$depends" || fail "Depends lacks $needed: $depends"
done
version=$(dpkg-deb --field "$deb" Version)
grep -q "tobi-game-data (= $version)" <<<"$depends" || fail "Depends lacks tobi-game-data (= $version): $depends"
# Read whole before grep: grep -q leaving early would fail the pipe under pipefail.
dynamic=$(readelf -d "$work/root/usr/games/tobi-game")
grep -q 'BIND_NOW' <<<"$dynamic" || fail "not linked with -z now"
symbols=$(readelf --dyn-syms -W "$work/root/usr/games/tobi-game")
grep -q '__[a-z_]*_chk@' <<<"$symbols" || fail "not built with _FORTIFY_SOURCE"
lintian -EvIL +pedantic --fail-on error,warning "$work"/out/tobi-game_*.changes >"$work/lintian.log" 2>&1 \
  || { cat "$work/lintian.log"; fail "lintian"; }
# Not even its remark on a large /usr/share in a package built for one architecture.
! grep -q 'arch-dep-package-has-big-usr-share' "$work/lintian.log" || fail "lintian: $(grep big-usr-share "$work/lintian.log")"
echo "PASS"
