// SPDX-License-Identifier: GPL-3.0-or-later
// Sky, sun, clouds, trees and grass for the outdoor backgrounds.
#include "Scenery.h"

#include "Random.h"

#include <cmath>
#include <numbers>

// Members are set up in their declaration order in Scenery.h (p, size, image, painter), so the
// width and height are read from the parameters before the image is made, and the painter opens on
// an image that already has its size; reordering those fields would break this.
Canvas::Canvas(const std::string& sourceDir, const std::string& fileName)
    : p(Params::load(sourceDir + "/" + fileName)), size(int(p.number("width")), int(p.number("height"))),
      image(size, QImage::Format_RGB32), painter(&image)
{
    // Set once here, so every routine handed this painter draws with smooth edges.
    painter.setRenderHint(QPainter::Antialiasing);
}

// Call only after all drawing: the painter is ended before the image is returned, so the picture
// handed back holds everything painted on it.
QImage Canvas::finish()
{
    p.checkAllUsed();
    painter.end();
    return image;
}

void drawSky(QPainter& painter, const QRectF& area, const QColor& top, const QColor& bottom)
{
    // Both gradient ends share the left edge, so the colour changes only from top to bottom.
    QLinearGradient sky(area.topLeft(), area.bottomLeft());
    sky.setColorAt(0, top);
    sky.setColorAt(1, bottom);
    painter.fillRect(area, sky);
}

void drawSun(QPainter& painter, QPointF centre, double radius, const QColor& colour, int rays)
{
    // save and restore keep this routine's pen and brush from leaking into the caller's later
    // drawing.
    painter.save();
    // The halo stays at alpha 110 out to 35% of the glow radius, then fades to clear at its rim;
    // with radius 10 that is solid to 8.4 pixels and gone at 24.
    QRadialGradient glow(centre, radius * 2.4);
    QColor halo = colour;
    halo.setAlpha(110);
    glow.setColorAt(0.35, halo);
    halo.setAlpha(0);
    glow.setColorAt(1.0, halo);
    painter.setPen(Qt::NoPen);
    painter.setBrush(glow);
    painter.drawEllipse(centre, radius * 2.4, radius * 2.4);
    // Rays: thin triangles pointing out between the glow and the disc.
    painter.setBrush(colour);
    for (int i = 0; i < rays; ++i) {
        // Rays are spaced 2π/rays apart, turned by 0.2 radians. Each spans 2w, which is 45% of
        // that spacing. With 8 rays the spacing is about 0.785 radians and w about 0.177 radians.
        const double a = 2 * std::numbers::pi * i / rays + 0.2;
        const double w = std::numbers::pi / rays * 0.45;
        QPolygonF ray;
        // Bases sit at 1.15 radius and tips at 1.75, so the disc drawn afterwards (radius 1)
        // leaves a small gap around itself.
        ray << centre + QPointF(std::cos(a - w), std::sin(a - w)) * radius * 1.15
            << centre + QPointF(std::cos(a), std::sin(a)) * radius * 1.75
            << centre + QPointF(std::cos(a + w), std::sin(a + w)) * radius * 1.15;
        painter.drawPolygon(ray);
    }
    // The gradient centre is shifted up and left, so the disc looks lit from that side.
    QRadialGradient disc(centre - QPointF(radius * 0.3, radius * 0.3), radius * 1.3);
    disc.setColorAt(0, colour.lighter(125));
    disc.setColorAt(1, colour);
    painter.setBrush(disc);
    painter.setPen(QPen(colour.darker(115), 1.0));
    painter.drawEllipse(centre, radius, radius);
    painter.restore();
}

void drawCloud(QPainter& painter, QPointF c, double s)
{
    QPainterPath cloud;
    cloud.setFillRule(Qt::WindingFill);   // overlapping puffs merge into one
    cloud.addEllipse(c + QPointF(-s * 0.9, s * 0.1), s * 0.7, s * 0.5);
    cloud.addEllipse(c + QPointF(-s * 0.3, -s * 0.25), s * 0.75, s * 0.65);
    cloud.addEllipse(c + QPointF(s * 0.45, -s * 0.1), s * 0.7, s * 0.55);
    cloud.addEllipse(c + QPointF(s * 1.0, s * 0.15), s * 0.55, s * 0.42);
    // The rectangle fills in the dips under the puffs to give a flat base. simplified() then
    // merges everything into one outline, so the shading covers a single shape.
    cloud.addRect(QRectF(c.x() - s * 0.9, c.y() + s * 0.1, s * 1.9, s * 0.45));
    cloud = cloud.simplified();
    QLinearGradient shade(c - QPointF(0, s), c + QPointF(0, s * 0.6));
    shade.setColorAt(0, QColor(255, 255, 255));
    shade.setColorAt(1, QColor(214, 228, 240));
    painter.setPen(Qt::NoPen);
    painter.setBrush(shade);
    painter.drawPath(cloud);
}

void drawTree(QPainter& painter, QPointF foot, double size, const QColor& leaves, const QColor& trunk, std::uint64_t seed)
{
    // Seeded per tree, so the same seed always grows the same crown; Road passes 70 + i.
    Random random(seed);
    painter.save();
    // Shadow on the ground, then the trunk with two short branches.
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 40, 0, 60));
    painter.drawEllipse(foot + QPointF(3, 0), size * 0.7, size * 0.16);
    // The trunk narrows from 0.34·size wide at the foot to 0.14·size at the top. The crown centre
    // sits 0.55·size above the trunk top.
    const double trunkHeight = size * 1.25;
    QPainterPath stem;
    stem.moveTo(foot + QPointF(-size * 0.16, 0));
    stem.cubicTo(foot + QPointF(-size * 0.1, -trunkHeight * 0.4), foot + QPointF(-size * 0.08, -trunkHeight * 0.7),
                 foot + QPointF(-size * 0.06, -trunkHeight));
    stem.lineTo(foot + QPointF(size * 0.08, -trunkHeight));
    stem.cubicTo(foot + QPointF(size * 0.09, -trunkHeight * 0.7), foot + QPointF(size * 0.1, -trunkHeight * 0.4),
                 foot + QPointF(size * 0.18, 0));
    stem.closeSubpath();
    QLinearGradient bark(foot - QPointF(size * 0.16, 0), foot + QPointF(size * 0.18, 0));
    bark.setColorAt(0, trunk.lighter(120));
    bark.setColorAt(1, trunk.darker(130));
    painter.setBrush(bark);
    painter.setPen(QPen(trunk.darker(170), 0.8));
    painter.drawPath(stem);

    // Crown: overlapping clumps, dark ones first and lit ones on top towards the upper left.
    const QPointF crown = foot + QPointF(0, -trunkHeight - size * 0.55);
    QPainterPath outline;
    outline.setFillRule(Qt::WindingFill);
    std::vector<std::pair<QPointF, double>> clumps;
    // There are nine clumps, each at a random angle and a distance of 0.2–0.62·size, with the
    // vertical offset squashed by 0.85 and a radius of 0.38–0.55·size.
    for (int i = 0; i < 9; ++i) {
        const double a = random.range(0, 2 * std::numbers::pi);
        const double d = random.range(0.2, 0.62) * size;
        const QPointF at = crown + QPointF(std::cos(a) * d, std::sin(a) * d * 0.85);
        const double r = random.range(0.38, 0.55) * size;
        clumps.emplace_back(at, r);
        outline.addEllipse(at, r, r);
    }
    // The central circle keeps the crown solid over the trunk top even when every clump lands to
    // one side.
    outline.addEllipse(crown, size * 0.6, size * 0.6);
    outline = outline.simplified();
    painter.setPen(QPen(leaves.darker(170), 1.0));
    painter.setBrush(leaves.darker(125));
    // The merged outline is drawn darker as a shadowed base. Each clump is then painted over it at
    // 0.85 of its radius, fading to clear, so the dark rim stays visible.
    painter.drawPath(outline);
    painter.setPen(Qt::NoPen);
    for (const auto& [at, r] : clumps) {
        QRadialGradient lit(at - QPointF(r * 0.45, r * 0.5), r * 1.1);
        lit.setColorAt(0, leaves.lighter(135));
        lit.setColorAt(0.6, leaves);
        lit.setColorAt(1, QColor(leaves.red(), leaves.green(), leaves.blue(), 0));
        painter.setBrush(lit);
        painter.drawEllipse(at, r * 0.85, r * 0.85);
    }
    painter.restore();
}

void scatterGrass(QPainter& painter, const QRectF& area, const QColor& base, int count, std::uint64_t seed,
                  const QPainterPath& within)
{
    Random random(seed);
    painter.save();
    for (int i = 0; i < count; ++i) {
        const QPointF at(random.range(area.left(), area.right()), random.range(area.top(), area.bottom()));
        // All the random draws for a point come before the within test. Points outside therefore
        // use up the same numbers, and the tufts that are kept do not shift when within changes.
        const double roll = random.unit();
        const double h = random.range(1.5, 3.5);
        if (!within.isEmpty() && !within.contains(at))
            continue;
        // About 1.2% of points become flowers; for example, a count of 140 gives roughly 1.7
        // before the within test. The rest are split at 0.5 into darker and lighter blades.
        if (roll < 0.012) {
            // A small flower: white or yellow petals round a dot.
            const QColor petal = random.unit() < 0.5 ? QColor(255, 255, 255) : QColor(255, 226, 70);
            painter.setPen(Qt::NoPen);
            painter.setBrush(petal);
            painter.drawEllipse(at, 1.6, 1.6);
            painter.setBrush(QColor(240, 150, 40));
            painter.drawEllipse(at, 0.6, 0.6);
            continue;
        }
        const QColor blade = roll < 0.5 ? base.darker(118) : base.lighter(116);
        painter.setPen(QPen(blade, 0.9, Qt::SolidLine, Qt::RoundCap));
        // Each tuft is two blades leaning left and right, the second one shorter.
        painter.drawLine(at, at + QPointF(-0.8, -h));
        painter.drawLine(at + QPointF(1, 0), at + QPointF(1.6, -h * 0.8));
    }
    painter.restore();
}

QPolygonF sampleBezier(const std::vector<QPointF>& c, int steps)
{
    QPolygonF points;
    for (std::size_t s = 0; s + 3 < c.size(); s += 3) {
        // Each segment takes four controls and shares its first one with the previous segment's
        // end. So later segments start at i = 1 to avoid repeating a point; 7 controls at 10 steps
        // give 11 + 10 = 21 points. Fewer than 4 controls give an empty polygon, and leftover
        // controls that do not complete a segment are ignored.
        for (int i = (s == 0 ? 0 : 1); i <= steps; ++i) {
            const double t = double(i) / steps;
            const double u = 1 - t;
            // Cubic Bernstein weights, which sum to 1 for every t.
            points << c[s] * (u * u * u) + c[s + 1] * (3 * u * u * t) + c[s + 2] * (3 * u * t * t) + c[s + 3] * (t * t * t);
        }
    }
    return points;
}

void drawMownGrass(QPainter& painter, const QRectF& area, const QColor& base, double band, bool vertical)
{
    const double length = vertical ? area.width() : area.height();
    for (int i = 0; i * band < length; ++i) {
        const QColor shade = i % 2 == 0 ? base.lighter(106) : base.darker(106);
        const double from = i * band;
        // The last band is cut at the area's end. For example, a width of 100 with bands 30 wide,
        // vertical, gives 0–30, 30–60, 60–90 and 90–100, with even-numbered bands lighter.
        const double to = std::min(length, from + band);
        painter.fillRect(vertical ? QRectF(area.left() + from, area.top(), to - from, area.height())
                                  : QRectF(area.left(), area.top() + from, area.width(), to - from),
                         shade);
    }
}

void scatterCrowd(QPainter& painter, const QPainterPath& within, double spacing, double size, std::uint64_t seed)
{
    static const QColor shirts[] = {QColor(33, 102, 208), QColor(245, 245, 245), QColor(216, 38, 46),
                                    QColor(250, 210, 60), QColor(30, 60, 140),   QColor(90, 170, 230)};
    static const QColor skins[] = {QColor(240, 200, 160), QColor(222, 170, 120), QColor(160, 110, 70)};
    Random random(seed);
    const QRectF box = within.boundingRect();
    painter.save();
    painter.setPen(Qt::NoPen);
    int row = 0;
    // Rows start one head radius below the top, and odd rows are shifted half a spacing to stagger
    // the seats.
    for (double y = box.top() + size; y < box.bottom(); y += spacing, ++row) {
        for (double x = box.left() + (row % 2) * spacing / 2; x < box.right(); x += spacing) {
            const QPointF at(x + random.bipolar() * spacing * 0.15, y + random.bipolar() * spacing * 0.1);
            // About 22% of seats stay empty. The shirt and skin are drawn before the test, so the
            // colour sequence stays the same whatever within covers.
            const bool empty = random.unit() < 0.22;
            // The moduli 6 and 3 must match the lengths of the shirts and skins arrays.
            const QColor shirt = shirts[random.next() % 6];
            const QColor skin = skins[random.next() % 3];
            if (empty || !within.contains(at))
                continue;
            painter.setBrush(shirt);
            // The shirt goes down first, below the head's centre, so the head overlaps it.
            painter.drawEllipse(at + QPointF(0, size * 1.3), size * 1.15, size * 0.8);
            painter.setBrush(skin);
            painter.drawEllipse(at, size * 0.8, size * 0.8);
        }
    }
    painter.restore();
}
