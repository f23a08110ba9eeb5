#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the Debian packages that a make target needs, skipping those already present.
#   scripts/setup.sh GROUP    GROUP: game (build and play), dev (the build with its tests),
#                             test, deb (the Debian package), deb-check or bench (make bench:
#                             XTEST for the input probe, gnuplot, PulseAudio for a real driver),
#                             fuzz (clang and its libFuzzer) or lint (clang-tidy and cppcheck)
set -euo pipefail
# Building and playing the game; the fonts are those its pictures and scenes are drawn with. Qt's
# text-to-speech (--speak) needs qt6-declarative-dev to build, which Debian's qt6-speech-dev does
# not pull in, and its speech-dispatcher plugin to speak.
game=(g++ cmake make pkg-config qt6-base-dev qt6-qpa-plugins qt6-wayland libsdl2-mixer-dev libx11-dev libxcb1-dev
      qt6-speech-dev qt6-declarative-dev qt6-speech-speechd-plugin
      fonts-liberation2 fonts-comic-neue fonts-lato fonts-dejavu-core)
# The build with its tests and benchmarks, and the X tools that drive the game under Xvfb.
dev=("${game[@]}" libgtest-dev libbenchmark-dev xvfb xauth xdotool x11-utils x11-xserver-utils imagemagick)
# The fuzz targets: clang, whose runtime package holds libFuzzer and the sanitizers' libraries.
fuzz=("${dev[@]}" clang libclang-rt-dev)
# The static analysis: clang-tidy on the build's compile commands, and cppcheck.
lint=("${dev[@]}" clang-tidy cppcheck)
# Building the Debian package with debhelper, and the checks run on it.
deb=("${game[@]}" dpkg-dev debhelper fakeroot lintian desktop-file-utils appstream)
case ${1:-} in
  game) packages=("${game[@]}") ;;
  dev) packages=("${dev[@]}") ;;
  test) packages=("${dev[@]}" "${deb[@]}" strace weston openbox xfwm4 mutter dbus dbus-x11
        kwin-x11 kwin-wayland sway
        at-spi2-core python3-pyatspi orca speech-dispatcher espeak-ng speech-dispatcher-espeak-ng pulseaudio pulseaudio-utils) ;;
  deb) packages=("${deb[@]}") ;;
  deb-check) packages=("${deb[@]}" mmdebstrap uidmap) ;;
  bench) packages=("${dev[@]}" libxtst-dev libxdamage-dev gnuplot-nox pulseaudio pulseaudio-utils stress-ng python3-numpy) ;;
  fuzz) packages=("${fuzz[@]}") ;;
  lint) packages=("${lint[@]}") ;;
  *) echo "usage: scripts/setup.sh game|dev|test|deb|deb-check|bench|fuzz|lint" >&2; exit 2 ;;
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
