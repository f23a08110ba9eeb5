// SPDX-License-Identifier: GPL-3.0-or-later
// Asks a window to close as a desktop's close control does: WM_DELETE_WINDOW sent to the window.
#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>

namespace {
// A window that is already gone has nothing left to close.
int ignoreErrors(Display*, XErrorEvent* error)
{
    std::fprintf(stderr, "x-close: X error %d\n", int(error->error_code));
    return 0;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: x-close WINDOW-ID\n");
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "x-close: cannot open the display\n");
        return 1;
    }
    XSetErrorHandler(ignoreErrors);
    const Window window = static_cast<Window>(std::strtoul(argv[1], nullptr, 0));
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &event);
    XCloseDisplay(display);
    return 0;
}
