// SPDX-License-Identifier: GPL-3.0-or-later
// Detectable auto-repeat and the state of the keys, on the X11 connection that Qt opened.
#include "runtime/qt/X11Keyboard.h"

#include "runtime/qt/X11Display.h"

#include <X11/XKBlib.h>

void askForDetectableAutoRepeat()
{
    if (Display* display = x11Display())
        XkbSetDetectableAutoRepeat(display, True, nullptr);
}

bool keyIsDownNow(unsigned keyCode)
{
    Display* display = x11Display();
    if (!display || keyCode == 0 || keyCode > 255)
        return false;
    char keys[32] = {};
    XQueryKeymap(display, keys);
    return (keys[keyCode / 8] >> (keyCode % 8)) & 1;
}
