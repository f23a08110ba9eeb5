// SPDX-License-Identifier: GPL-3.0-or-later
// Window manager hints on the X11 connection that Qt opened.
#include "runtime/qt/X11Desktop.h"

#include "runtime/qt/X11Display.h"

#include <QString>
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

bool onX11() { return x11Display() != nullptr; }

void nameChildWindow(QWidget& window, const QString& name, const QString& role)
{
    Display* display = x11Display();
    if (!display)
        return;
    const Window id = Window(window.winId());
    const QByteArray utf8Name = name.toUtf8();
    const QByteArray utf8Role = role.toUtf8();
    const auto bytes = [](const QByteArray& text) { return reinterpret_cast<const unsigned char*>(text.constData()); };
    XChangeProperty(display, id, XA_WM_NAME, XInternAtom(display, "UTF8_STRING", False), 8, PropModeReplace,
                    bytes(utf8Name), int(utf8Name.size()));
    XChangeProperty(display, id, XInternAtom(display, "_NET_WM_NAME", False), XInternAtom(display, "UTF8_STRING", False), 8,
                    PropModeReplace, bytes(utf8Name), int(utf8Name.size()));
    XChangeProperty(display, id, XInternAtom(display, "WM_WINDOW_ROLE", False), XA_STRING, 8, PropModeReplace,
                    bytes(utf8Role), int(utf8Role.size()));
    XFlush(display);
}
