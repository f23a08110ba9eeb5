#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the Debian packages that a make target needs, skipping those already present.
#   scripts/setup.sh GROUP    GROUP: game (build and play), dev (the build with its tests),
#                             test, deb (the Debian package), deb-check or bench (make bench:
#                             XTEST for the input probe, gnuplot, PulseAudio for a real driver)
set -euo pipefail
# Building and playing the game; the fonts are those its pictures and scenes are drawn with. Qt's
# text-to-speech (--speak) needs qt6-declarative-dev to build, which Debian's qt6-speech-dev does
# not pull in, and its speech-dispatcher plugin to speak.
game=(g++ cmake make pkg-config qt6-base-dev qt6-qpa-plugins qt6-wayland libsdl2-mixer-dev libx11-dev libxcb1-dev
      qt6-speech-dev qt6-declarative-dev qt6-speech-speechd-plugin
      fonts-liberation2 fonts-comic-neue fonts-lato fonts-dejavu-core)
# The build with its tests and benchmarks, and the X tools that drive the game under Xvfb.
dev=("${game[@]}" libgtest-dev libbenchmark-dev xvfb xauth xdotool x11-utils x11-xserver-utils imagemagick)
# Building the Debian package with debhelper, and the checks run on it.
deb=("${game[@]}" dpkg-dev debhelper fakeroot lintian desktop-file-utils appstream)
case ${1:-} in
  game) packages=("${game[@]}") ;;
  dev) packages=("${dev[@]}") ;;
  test) packages=("${dev[@]}" "${deb[@]}" strace weston openbox xfwm4 mutter dbus dbus-x11
        at-spi2-core python3-pyatspi speech-dispatcher espeak-ng speech-dispatcher-espeak-ng) ;;
  deb) packages=("${deb[@]}") ;;
  deb-check) packages=("${deb[@]}" mmdebstrap uidmap) ;;
  bench) packages=("${dev[@]}" libxtst-dev gnuplot-nox pulseaudio pulseaudio-utils) ;;
  *) echo "usage: scripts/setup.sh game|dev|test|deb|deb-check|bench" >&2; exit 2 ;;
esac
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
mapfile -t missing < <(printf '%s\n' "${missing[@]}" | sort -u)
echo "Installing: ${missing[*]}"
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
