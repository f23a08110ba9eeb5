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

namespace {
// The window that property _NET_SUPPORTING_WM_CHECK of window `of` names, or None.
Window checkWindowNamedBy(Display* display, Window of)
{
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long left = 0;
    unsigned char* data = nullptr;
    Window named = None;
    if (XGetWindowProperty(display, of, XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False), 0, 1, False, XA_WINDOW,
                           &type, &format, &count, &left, &data) == Success
        && type == XA_WINDOW && format == 32 && count == 1)
        named = *reinterpret_cast<Window*>(data);
    if (data)
        XFree(data);
    return named;
}

// A check window may outlive the window manager that made it, or be gone: errors on it are expected.
int ignoreXError(Display*, XErrorEvent*) { return 0; }
}  // namespace

bool windowManagerRuns()
{
    Display* display = x11Display();
    if (!display)
        return false;
    const Window check = checkWindowNamedBy(display, DefaultRootWindow(display));
    if (check == None)
        return false;
    XSync(display, False);
    auto* previous = XSetErrorHandler(ignoreXError);
    const bool alive = checkWindowNamedBy(display, check) == check;
    XSync(display, False);
    XSetErrorHandler(previous);
    return alive;
}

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
