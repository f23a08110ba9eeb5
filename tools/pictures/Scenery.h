// SPDX-License-Identifier: GPL-3.0-or-later
// Pieces of scenery shared by the backgrounds: sky, sun, clouds, trees, grass texture, mown
// stripes, a crowd in the stands. All randomness comes from the seed given, so pictures
// repeat exactly.
#pragma once

#include "Params.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <cstdint>
#include <string>
#include <vector>

// A background's canvas: its parameters from NAME.txt, an opaque picture of the width and
// height they give, and an antialiased painter on it.
struct Canvas {
    Canvas(const std::string& sourceDir, const std::string& fileName);

    const Params p;
    const QSize size;
    QImage image;
    QPainter painter;

    // Checks that every parameter was asked for, ends the painting and hands over the picture.
    QImage finish();
};

void drawSky(QPainter& painter, const QRectF& area, const QColor& top, const QColor& bottom);
void drawSun(QPainter& painter, QPointF centre, double radius, const QColor& colour, int rays);
void drawCloud(QPainter& painter, QPointF centre, double size);
// A round leafy tree whose trunk stands on `foot`; `size` is the crown's radius.
void drawTree(QPainter& painter, QPointF foot, double size, const QColor& leaves, const QColor& trunk, std::uint64_t seed);
// Tufts and a few flowers scattered over `area`, kept inside `within` when it is not empty.
void scatterGrass(QPainter& painter, const QRectF& area, const QColor& base, int count, std::uint64_t seed,
                  const QPainterPath& within = QPainterPath());
// Mown grass: `area` in bands `band` wide across (vertical bands) or down, alternately
// lighter and darker than `base`.
void drawMownGrass(QPainter& painter, const QRectF& area, const QColor& base, double band, bool vertical);
// Spectators in the stands: a head over a coloured shirt every few pixels inside `within`,
// some seats left empty. `spacing` is the distance between neighbours, `size` a head's radius.
void scatterCrowd(QPainter& painter, const QPainterPath& within, double spacing, double size, std::uint64_t seed);
// Points of a cubic Bézier chain (p0 c1 c2 p1 c1 c2 p2 ...) sampled evenly in its parameter.
QPolygonF sampleBezier(const std::vector<QPointF>& controls, int stepsPerSegment);
