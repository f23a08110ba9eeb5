// SPDX-License-Identifier: GPL-3.0-or-later
// The X11 connection that Qt opened, for the few requests Qt has no call for.
#pragma once

struct _XDisplay;

// Qt's Xlib display, or null when the game does not run on X11.
_XDisplay* x11Display();
