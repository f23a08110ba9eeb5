// SPDX-License-Identifier: GPL-3.0-or-later
// What the game tells an X11 window manager about its windows, beyond what Qt says. Kept apart
// so Xlib's names meet no game type.
#pragma once

class QString;
class QWidget;

// The window gets no task bar or pager entry of its own (the backdrop, the boxes): the game shows
// as one entry, its play scene. Call before the window is first shown. Does nothing off X11.
void keepOffTaskbar(QWidget& window);

// The window is an ordinary window to the window manager (_NET_WM_WINDOW_TYPE_NORMAL), though Qt
// made it a dialogue to name its owner: window managers leave dialogues off the task bar. Call
// after the native window exists and before it is first shown. Does nothing off X11.
void showAsNormalWindow(QWidget& window);

// Names a scene drawn inside the stage as its own X window (a child of the stage's), so that
// tools that find windows by name or role (xdotool, xwininfo, xprop) find it as they find a
// top-level window. Makes the widget native. Does nothing off X11.
void nameChildWindow(QWidget& window, const QString& name, const QString& role);

// Whether the game runs on an X11 server (child windows can be native X windows there).
bool onX11();

// Whether a window manager runs on the game's X server: one that says so by its check window
// (_NET_SUPPORTING_WM_CHECK on the root and on the window it names). False off X11.
bool windowManagerRuns();
