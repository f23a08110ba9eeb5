// SPDX-License-Identifier: GPL-3.0-or-later
// Window manager hints on the X11 connection that Qt opened.
#include "runtime/qt/X11Desktop.h"

#include "runtime/qt/X11Display.h"

#include <QWidget>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

void keepOffTaskbar(QWidget& window)
{
    Display* display = x11Display();
    if (!display)
        return;
    // A window not yet mapped may carry its own _NET_WM_STATE; Qt adds its states to it when it
    // maps the window, and the window manager reads it then.
    Atom states[] = {XInternAtom(display, "_NET_WM_STATE_SKIP_TASKBAR", False),
                     XInternAtom(display, "_NET_WM_STATE_SKIP_PAGER", False)};
    XChangeProperty(display, Window(window.winId()), XInternAtom(display, "_NET_WM_STATE", False), XA_ATOM, 32,
                    PropModeReplace, reinterpret_cast<unsigned char*>(states), 2);
    XFlush(display);
}

void showAsNormalWindow(QWidget& window)
{
    Display* display = x11Display();
    if (!display)
        return;
    Atom normal = XInternAtom(display, "_NET_WM_WINDOW_TYPE_NORMAL", False);
    XChangeProperty(display, Window(window.winId()), XInternAtom(display, "_NET_WM_WINDOW_TYPE", False), XA_ATOM, 32,
                    PropModeReplace, reinterpret_cast<unsigned char*>(&normal), 1);
    XFlush(display);
}
