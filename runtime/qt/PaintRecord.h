// SPDX-License-Identifier: GPL-3.0-or-later
// What a painting asks for, written down instead of drawn: every shape, picture and text with
// the pen, brush, font, transform and clip it was drawn with. Two equal records draw equal pixels,
// so a window compares records to know whether, and where, it needs painting, at a fraction of a
// raster's cost.
#pragma once

#include <QByteArray>
#include <QRect>
#include <QRectF>
#include <QRegion>
#include <QSize>
#include <QString>

#include <functional>
#include <vector>

class QPainter;

namespace rt {

// A record cut into parts where the painting marked them (markPart): what comes before the first
// mark, then each part with the area, in device pixels, that it may draw in.
struct PaintRecord {
    struct Part {
        qsizetype start = 0;  // where the part starts in the record
        QRect area;
    };
    QByteArray calls;
    std::vector<Part> parts;
};

// Runs paint on a painter over a device of the given size (in logical pixels) that draws nothing,
// and returns the record of its calls.
PaintRecord recordPainting(QSize size, const std::function<void(QPainter&)>& paint);

// When painter is recording, a new part starts here, drawing only inside area (in the painter's
// coordinates); else nothing happens.
void markPart(QPainter& painter, const QRectF& area);

// The device pixels that may differ between the paintings of two records: none when they are
// equal; the areas of the parts that differ, before and after, when only parts differ; else all
// of whole (the part before the first mark differs, or the parts are not the same ones).
QRegion changedArea(const PaintRecord& before, const PaintRecord& after, const QRect& whole);

// When painter is recording, writes down the text that drawText(rect, flags, text) would draw
// with the painter's font, pen, transform and clip, and returns true; else returns false and the
// caller draws. Laying text out is most of what a record would cost, and it adds nothing to it.
bool recordText(QPainter& painter, const QRectF& rect, int flags, const QString& text);

} // namespace rt
