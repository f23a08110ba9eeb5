// SPDX-License-Identifier: GPL-3.0-or-later
// What a painting asks for, written down instead of drawn: every shape, picture and text with
// the pen, brush, font, transform and clip it was drawn with. Two equal records draw equal pixels,
// so a window compares records to know whether it needs painting, at a fraction of a raster's cost.
#pragma once

#include <QByteArray>
#include <QRectF>
#include <QSize>
#include <QString>

#include <functional>

class QPainter;

namespace rt {

// Runs paint on a painter over a device of the given size (in logical pixels) that draws nothing,
// and returns the record of its calls.
QByteArray recordPainting(QSize size, const std::function<void(QPainter&)>& paint);

// When painter is recording, writes down the text that drawText(rect, flags, text) would draw
// with the painter's font, pen, transform and clip, and returns true; else returns false and the
// caller draws. Laying text out is most of what a record would cost, and it adds nothing to it.
bool recordText(QPainter& painter, const QRectF& rect, int flags, const QString& text);

} // namespace rt
