#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Where a picture of the game's screen sits on a screenshot of the whole desktop.

locate.py SCREENSHOT PICTURE prints "X Y MISSES": the offset in SCREENSHOT at which PICTURE's
lit pixels match best, and how many of the sampled ones did not. Used where the desktop, not the
game, places the window (a Wayland compositor), so the test can only find it by its picture.
"""
import subprocess
import sys

SAMPLES = 400
# An offset is given up once this many samples miss: the pointer may cover a few.
GIVE_UP = 12


def rgb(path):
    size = subprocess.run(["identify", "-format", "%w %h", path], check=True,
                          capture_output=True, text=True).stdout.split()
    pixels = subprocess.run(["convert", path, "-depth", "8", "rgb:-"], check=True,
                            capture_output=True).stdout
    return int(size[0]), int(size[1]), pixels


def main():
    sw, sh, screen = rgb(sys.argv[1])
    pw, ph, picture = rgb(sys.argv[2])
    if pw > sw or ph > sh:
        sys.exit(f"the picture ({pw}x{ph}) is larger than the screenshot ({sw}x{sh})")
    lit = [i for i in range(0, pw * ph * 3, 3) if picture[i:i + 3] != b"\0\0\0"]
    if not lit:
        sys.exit("the picture is all black: nothing to find it by")
    step = max(1, len(lit) // SAMPLES)
    samples = [(i // 3 % pw, i // 3 // pw, picture[i:i + 3]) for i in lit[::step]]
    best = (len(samples) + 1, 0, 0)
    for y in range(sh - ph + 1):
        for x in range(sw - pw + 1):
            misses = 0
            for px, py, colour in samples:
                at = ((y + py) * sw + x + px) * 3
                if screen[at:at + 3] != colour:
                    misses += 1
                    if misses >= min(GIVE_UP, best[0]):
                        break
            if misses < best[0]:
                best = (misses, x, y)
    print(best[1], best[2], best[0])


if __name__ == "__main__":
    main()
