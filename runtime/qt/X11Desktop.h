// SPDX-License-Identifier: GPL-3.0-or-later
// What the game tells an X11 window manager about its windows, beyond what Qt says. Kept apart
// so Xlib's names meet no game type.
#pragma once

class QWidget;

// The window gets no task bar or pager entry of its own (the backdrop, the boxes): the game shows
// as one entry, its play scene. Call before the window is first shown. Does nothing off X11.
void keepOffTaskbar(QWidget& window);

// The window is an ordinary window to the window manager (_NET_WM_WINDOW_TYPE_NORMAL), though Qt
// made it a dialogue to name its owner: window managers leave dialogues off the task bar. Call
// after the native window exists and before it is first shown. Does nothing off X11.
void showAsNormalWindow(QWidget& window);
