// SPDX-License-Identifier: GPL-3.0-or-later
// Watches every window made on the X server from now on (the game's scenes are X windows of their
// own, inside the stage) and, when a window is first drawn into, writes one line to stdout:
// `MAPPED_MS FIRST_FRAME_MS NAME`, the wall clock (ms since the epoch, as `date +%s%N` counts)
// when the window was mapped and when its first pixels came (the Damage extension), and its role
// (a scene's name) or else its name. Runs until it is killed.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xdamage.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <string>

namespace {

double wallMs()
{
    return double(std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::system_clock::now().time_since_epoch()).count()) /
           1000.0;
}

// The window's role, else its name; "-" when it has neither.
std::string nameOf(Display* display, Window window)
{
    XTextProperty text{};
    const Atom role = XInternAtom(display, "WM_WINDOW_ROLE", False);
    std::string name;
    if (XGetTextProperty(display, window, &text, role) && text.value) {
        name = reinterpret_cast<const char*>(text.value);
        XFree(text.value);
    } else if (char* plain = nullptr; XFetchName(display, window, &plain) && plain) {
        name = plain;
        XFree(plain);
    }
    return name.empty() ? "-" : name;
}

struct Watched {
    Damage damage = 0;
    double mappedMs = -1;
};

} // namespace

int main()
{
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "tobi-frame-watch: cannot open the display\n");
        return 1;
    }
    int damageEvent = 0;
    int damageError = 0;
    if (!XDamageQueryExtension(display, &damageEvent, &damageError)) {
        std::fprintf(stderr, "tobi-frame-watch: the X server has no Damage extension\n");
        return 1;
    }
    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
    std::map<Window, Watched> watched;
    for (;;) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type == CreateNotify) {
            // Its own children are made later (the scenes inside the stage): watch for them too.
            const Window window = event.xcreatewindow.window;
            XSelectInput(display, window, SubstructureNotifyMask | StructureNotifyMask);
            watched[window].damage = XDamageCreate(display, window, XDamageReportNonEmpty);
        } else if (event.type == MapNotify) {
            if (auto found = watched.find(event.xmap.window); found != watched.end() && found->second.mappedMs < 0)
                found->second.mappedMs = wallMs();
        } else if (event.type == DestroyNotify) {
            watched.erase(event.xdestroywindow.window);
        } else if (event.type == damageEvent + XDamageNotify) {
            const auto& notify = reinterpret_cast<const XDamageNotifyEvent&>(event);
            auto found = watched.find(notify.drawable);
            if (found == watched.end() || !found->second.damage)
                continue;
            const double now = wallMs();
            std::printf("%.1f %.1f %s\n", found->second.mappedMs, now, nameOf(display, notify.drawable).c_str());
            std::fflush(stdout);
            // Only the first frame counts: the window is not watched for damage any more.
            XDamageDestroy(display, found->second.damage);
            found->second.damage = 0;
        }
    }
}
