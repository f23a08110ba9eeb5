// SPDX-License-Identifier: GPL-3.0-or-later
// Draws a scene as the player sees it: its frame and title bar, its background and every visible
// control in drawing order. The real windows and the replay's snapshots share this code.
#pragma once

#include "runtime/Types.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QRegion>

class QPainter;

namespace rt {

class PictureStore;

class Runtime;
class Scene;

QColor toQColor(Color color);
QFont toQFont(const Font& font);

// Paints the whole window, its outer top-left corner at the painter's origin, in logical pixels.
// Given only (device pixels, the painter clipped to it), controls drawn wholly outside it are
// left out. When recording, each control is a part of the record with the area it draws in.
void paintSceneWindow(QPainter& painter, const Scene& scene, PictureStore& pictures, const QRegion* only = nullptr);

// The screen as the player sees it: every visible window at its place over a black desktop.
QImage renderScreen(const Runtime& runtime, int widthPx, int heightPx, PictureStore& pictures);

} // namespace rt
