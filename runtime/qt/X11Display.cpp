// SPDX-License-Identifier: GPL-3.0-or-later
// Qt's own X11 connection, shared by the keyboard and window manager requests.
#include "runtime/qt/X11Display.h"

#include <QGuiApplication>
#include <qguiapplication_platform.h>

#include <X11/Xlib.h>

Display* x11Display()
{
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    auto* x11 = app ? app->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->display() : nullptr;
}
