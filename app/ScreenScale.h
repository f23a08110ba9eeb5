// SPDX-License-Identifier: GPL-3.0-or-later
// The game's scale: how many screen pixels each game pixel takes, set before Qt starts, and
// checked against the screen once it has: the screen must stay at least 600 game pixels high.
#pragma once

#include "shell/Splash.h"

#include <vector>

class QScreen;
class QSize;

// The screen height, in whole game pixels, below which the splash warns and ends the game.
inline constexpr int kGameScreenHeight = int(Splash::kMinimumScreenHeightPx);

// The largest scale up to `wanted` at which a screen `heightPixels` high is at least
// kGameScreenHeight whole game pixels high (its height divided by the scale, rounded down);
// 1 when none is (the splash then says so).
int scaleThatFits(int heightPixels, int wanted);

// Every window, text and picture grows by the scale (kAutoScale: the screen's own factor, rounded
// down). Called before Qt starts.
void applyScale(int scale);

// The screen's own size in pixels. Qt gives its size in game pixels, rounded to the nearest, so
// on X11, where the screen can be asked, it is taken from the X server.
QSize screenPixels(const QScreen& screen);

// Once Qt has started at `scale`: when auto's scale differs from Qt's factor (Qt kept a fractional
// factor, or the screen is too small at its own), or a scale asked for leaves the screen too
// small (said on stderr), the program starts again, from `args`, at the scale it needs.
void startAgainIfScaleMisfits(int scale, const std::vector<char*>& args);

// True in a program that startAgainIfScaleMisfits started: what the first one said is not said again.
bool startedAgain();
