#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the game's packages (tobi-game and tobi-game-data) into a clean Debian 12 made from Debian's own packages (mmdebstrap,
# thrown away afterwards) with nothing but what the package asks for, then starts the installed
# game there as the desktop's menu would and waits for the language picker under Xvfb; then
# purges the packages and checks that none of their files or folders is left.
#   scripts/deb-check.sh GAME.deb DATA.deb
set -euo pipefail
deb=$(realpath "$1")
data=$(realpath "$2")
here=$(cd "$(dirname "$0")" && pwd)
name=$(basename "$deb")
data_name=$(basename "$data")
# Xvfb, the X tools and strace drive the test; the package's own dependencies come in with it alone.
mmdebstrap --variant=apt --include=xvfb,xauth,x11-utils,xdotool,strace \
  --customize-hook="copy-in $deb $data $here/deb-check-inside.sh $here/deb-check-purge.sh /tmp" \
  --customize-hook="chroot \"\$1\" apt-get install -y --no-install-recommends /tmp/$name /tmp/$data_name" \
  --customize-hook='chroot "$1" bash /tmp/deb-check-inside.sh' \
  --customize-hook='chroot "$1" bash /tmp/deb-check-purge.sh' \
  bookworm /dev/null
