#!/usr/bin/env bash
# The Debian package holds the installed files under /usr (plus lintian's note), depends on the
# libraries dpkg-shlibdeps found and on Qt's display plugins, and lintian finds nothing to fault.
set -euo pipefail
build=$1
list=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work" >"$work/cpack.log" 2>&1 || { cat "$work/cpack.log"; fail "cpack"; }
deb=$(ls "$work"/*.deb)
diff -u <( (sed 's|^|usr/|' "$list"; echo usr/share/lintian/overrides/tobi-game) | LC_ALL=C sort) \
  <(dpkg-deb --contents "$deb" | grep -v '^d' | awk '{print $6}' | sed 's|^\./||' | LC_ALL=C sort) \
  || fail "the package's files differ from the list"
depends=$(dpkg-deb --field "$deb" Depends)
for needed in qt6-qpa-plugins libqt6widgets6 libsdl2-mixer-2.0-0 libc6; do
  grep -q "$needed" <<<"$depends" || fail "Depends lacks $needed: $depends"
done
lintian --fail-on error,warning "$deb" >"$work/lintian.log" 2>&1 || { cat "$work/lintian.log"; fail "lintian"; }
echo "PASS"
