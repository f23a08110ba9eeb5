// What the game tells an X11 window manager about its windows, beyond what Qt says. Kept apart
// so Xlib's names meet no game type.
#pragma once

class QWidget;

// The window gets no task bar or pager entry of its own (the backdrop, the boxes): the game shows
// as one entry, its play scene. Call before the window is first shown. Does nothing off X11.
void keepOffTaskbar(QWidget& window);
