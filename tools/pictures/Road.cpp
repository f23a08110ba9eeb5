// SPDX-License-Identifier: GPL-3.0-or-later
// The road scene's background: green country under a strip of sky, a wooden fence across the
// upper part with trees, and a grey road that comes in from the right and divides around an
// oval of grass into an upper and a lower road leaving the left edge. The road's edges come
// from road.txt, where the jeep's drives (onto the upper road, down the lower one) are planned.
#include "Drawings.h"

#include "Params.h"
#include "Random.h"
#include "Scenery.h"

#include <QPainterPath>

#include <cmath>

namespace {

QPainterPath bezierPath(const std::vector<QPointF>& c)
{
    QPainterPath path(c.front());
    for (std::size_t i = 1; i + 2 < c.size(); i += 3)
        path.cubicTo(c[i], c[i + 1], c[i + 2]);
    return path;
}

void drawFence(QPainter& painter, double width, double top, double bottom, double spacing, const QColor& wood)
{
    const double height = bottom - top;
    const QColor dark = wood.darker(160);
    // Two rails behind the posts.
    for (double y : {top + height * 0.22, top + height * 0.62}) {
        const QRectF rail(0, y, width, height * 0.16);
        QLinearGradient grain(rail.topLeft(), rail.bottomLeft());
        grain.setColorAt(0, wood.lighter(115));
        grain.setColorAt(1, wood.darker(115));
        painter.setPen(QPen(dark, 0.8));
        painter.setBrush(grain);
        painter.drawRect(rail);
    }
    // Posts with pointed tops, each casting a little shadow on the grass.
    for (double x = 6; x < width; x += spacing) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0, 50, 0, 50));
        painter.drawEllipse(QPointF(x + 4, bottom), 5, 1.6);
        QPolygonF post;
        post << QPointF(x - 3, bottom) << QPointF(x - 3, top + 3) << QPointF(x, top) << QPointF(x + 3, top + 3)
             << QPointF(x + 3, bottom);
        QLinearGradient grain(QPointF(x - 3, 0), QPointF(x + 3, 0));
        grain.setColorAt(0, wood.lighter(120));
        grain.setColorAt(1, wood.darker(125));
        painter.setPen(QPen(dark, 0.8));
        painter.setBrush(grain);
        painter.drawPolygon(post);
    }
}

} // namespace

QImage drawRoad(const std::string& sourceDir)
{
    Canvas canvas(sourceDir, "road.txt");
    auto& [p, size, image, painter] = canvas;

    // Sky strip, distant hills, green country.
    const double skyline = p.number("skyline");
    drawSky(painter, QRectF(0, 0, size.width(), skyline + 2), p.colour("sky.top"), p.colour("sky.bottom"));
    const auto clouds = p.numbers("clouds", 0);
    for (std::size_t i = 0; i + 2 < clouds.size() + 1; i += 3)
        drawCloud(painter, QPointF(clouds[i], clouds[i + 1]), clouds[i + 2]);
    const QColor grass = p.colour("grass");
    QPainterPath hills(QPointF(0, skyline));
    hills.cubicTo(90, skyline - 14, 170, skyline - 6, 260, skyline - 2);
    hills.cubicTo(340, skyline - 16, 450, skyline - 12, size.width(), skyline - 3);
    hills.lineTo(size.width(), skyline + 4);
    hills.lineTo(0, skyline + 4);
    painter.setPen(Qt::NoPen);
    painter.setBrush(p.colour("hills"));
    painter.drawPath(hills);
    QLinearGradient field(0, skyline, 0, size.height());
    field.setColorAt(0, grass.darker(110));
    field.setColorAt(0.3, grass);
    field.setColorAt(1, grass.darker(112));
    painter.fillRect(QRectF(0, skyline + 2, size.width(), size.height() - skyline), field);
    scatterGrass(painter, QRectF(0, skyline + 4, size.width(), size.height() - skyline - 4), grass,
                 int(p.number("grass.tufts")), 31);

    // The road: one area from the right edge, minus the oval of grass where it divides.
    const QPainterPath upperEdge = bezierPath(p.points("road.upper"));    // left to right
    const QPainterPath lowerEdge = bezierPath(p.points("road.lower"));    // right to left
    QPainterPath outer = upperEdge;
    outer.connectPath(lowerEdge);
    outer.closeSubpath();
    const QRectF ovalBox = p.rect("oval");
    QPainterPath oval;
    oval.addEllipse(ovalBox);
    const QPainterPath road = outer.subtracted(oval);

    // Verge: a soft darker rim of trodden grass round the asphalt.
    painter.setPen(QPen(grass.darker(135), 5));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(road);
    const QColor asphalt = p.colour("asphalt");
    painter.setPen(Qt::NoPen);
    painter.setBrush(asphalt);
    painter.drawPath(road);
    painter.save();
    painter.setClipPath(road);
    Random grit(9);
    for (int i = 0; i < int(p.number("asphalt.grit")); ++i) {
        const QPointF at(grit.range(0, size.width()), grit.range(skyline, size.height()));
        painter.setBrush(grit.unit() < 0.5 ? asphalt.darker(115) : asphalt.lighter(112));
        painter.drawEllipse(at, 0.7, 0.7);
    }
    // White edge lines a few pixels inside every edge, the oval's included.
    const double inset = p.number("edge.inset");
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(QColor(245, 245, 245), 2 * (inset + p.number("edge.width"))));
    painter.drawPath(road);
    painter.setPen(QPen(asphalt, 2 * inset));
    painter.drawPath(road);
    // Dashed centre line on the main road.
    const auto dash = p.numbers("centre.line", 3);    // y, from x, dash length
    painter.setPen(QPen(QColor(245, 245, 245), 2));
    for (double x = size.width() - 4; x > dash[1]; x -= dash[2] * 2)
        painter.drawLine(QPointF(x, dash[0]), QPointF(x - dash[2], dash[0]));
    painter.restore();
    // The oval keeps a few flowers of its own.
    scatterGrass(painter, ovalBox, grass, 140, 57, oval);

    // Fence across the upper part, then the trees in front of it.
    drawFence(painter, size.width(), p.number("fence.top"), p.number("fence.bottom"), p.number("fence.spacing"),
              p.colour("fence.wood"));
    const auto trees = p.numbers("trees", 0);
    for (std::size_t i = 0; i + 2 < trees.size() + 1; i += 3)
        drawTree(painter, QPointF(trees[i], trees[i + 1]), trees[i + 2], p.colour("tree.leaves"),
                 p.colour("tree.trunk"), 70 + i);
    // Bushes dotted over the fields.
    const auto bushes = p.numbers("bushes", 0);
    for (std::size_t i = 0; i + 2 < bushes.size() + 1; i += 3) {
        const QPointF at(bushes[i], bushes[i + 1]);
        const double r = bushes[i + 2];
        painter.setPen(QPen(grass.darker(190), 0.8));
        painter.setBrush(grass.darker(140));
        QPainterPath bush;
        bush.setFillRule(Qt::WindingFill);
        bush.addEllipse(at + QPointF(-r * 0.5, 0), r * 0.6, r * 0.5);
        bush.addEllipse(at + QPointF(r * 0.5, 0), r * 0.6, r * 0.5);
        bush.addEllipse(at + QPointF(0, -r * 0.3), r * 0.65, r * 0.55);
        painter.drawPath(bush.simplified());
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(255, 255, 255, 45));
        painter.drawEllipse(at + QPointF(-r * 0.2, -r * 0.5), r * 0.35, r * 0.18);
    }
    return canvas.finish();
}
