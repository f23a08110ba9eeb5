// Window manager hints on the X11 connection that Qt opened.
#include "runtime/qt/X11Desktop.h"

#include <QGuiApplication>
#include <QWidget>
#include <qguiapplication_platform.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace {

Display* x11Display()
{
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    auto* x11 = app ? app->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->display() : nullptr;
}

} // namespace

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
