// SPDX-License-Identifier: GPL-3.0-or-later
// What a painting asks for, written down instead of drawn: every shape, picture and text with
// the pen, brush, font, transform and clip it was drawn with. Two equal records draw equal pixels,
// so a window compares records to know whether it needs painting, at a fraction of a raster's cost.
#pragma once

#include <QByteArray>
#include <QSize>

#include <functional>

class QPainter;

namespace rt {

// Runs paint on a painter over a device of the given size (in logical pixels) that draws nothing,
// and returns the record of its calls.
QByteArray recordPainting(QSize size, const std::function<void(QPainter&)>& paint);

} // namespace rt
