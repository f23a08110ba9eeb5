// SPDX-License-Identifier: GPL-3.0-or-later
// The X11 connection that Qt opened, for the few requests Qt has no call for.
#pragma once

struct _XDisplay;  // NOLINT(bugprone-reserved-identifier,cert-dcl37-c,cert-dcl51-cpp): Xlib names it so

// Qt's Xlib display, or null when the game does not run on X11.
_XDisplay* x11Display();
