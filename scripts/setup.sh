#!/usr/bin/env bash
# Installs the Debian packages the game needs to build, test and run, skipping those already present.
# `setup.sh bench` adds what `make bench` needs on top: XTEST for the input probe, gnuplot for its
# picture, and PulseAudio for a real audio driver into a null sink.
set -euo pipefail
packages=(g++ cmake make pkg-config libgtest-dev libbenchmark-dev qt6-base-dev libsdl2-mixer-dev
          xvfb xauth xdotool x11-utils x11-xserver-utils imagemagick libx11-dev libxcb1-dev strace weston qt6-wayland
          desktop-file-utils appstream dpkg-dev lintian mmdebstrap uidmap openbox xfwm4 mutter dbus
          fonts-liberation2 fonts-comic-neue fonts-lato fonts-dejavu-core)
[ "${1:-}" = bench ] && packages+=(libxtst-dev gnuplot-nox pulseaudio pulseaudio-utils)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "Installing: ${missing[*]}"
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
