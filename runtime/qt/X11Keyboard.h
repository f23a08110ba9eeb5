// SPDX-License-Identifier: GPL-3.0-or-later
// What the game asks of an X11 keyboard. Kept apart so Xlib's names meet no game type.
#pragma once

// On X11 a held key sends pairs of release and press, and Qt marks them as repeats only when a
// pair has already arrived together; often it has not, so a held key looked like a player
// tapping it. Asked for, the X server sends a held key's repeats as presses alone, which Qt
// marks as repeats. Does nothing on other platforms.
void askForDetectableAutoRepeat();

// Whether the key with this X11 key code is down on the keyboard now; false off X11.
bool keyIsDownNow(unsigned keyCode);

