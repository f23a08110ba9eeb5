// SPDX-License-Identifier: GPL-3.0-or-later
// The house scene's background: Tobi's one-storey house with its name board and glass double
// door, the yellow path down to the jeep's place at the lower left, lawn, sky and sun.
// Where things stand (door, path, wall) comes from house.txt: the scene's walking and
// boarding areas are laid out against those same pixels.
#include "Drawings.h"

#include "Params.h"
#include "Random.h"
#include "Scenery.h"

#include <QPainterPath>

#include <cmath>

namespace {

// A band of varying width along a sampled centre line, as a closed outline.
QPainterPath band(const QPolygonF& centre, double startWidth, double endWidth)
{
    // Each sample's normal comes from its two neighbours (the sample itself at either end); width
    // changes linearly along the samples: with 5 samples, startWidth 30 and endWidth 10, sample 2
    // has t 0.5 and lies 10 each side.
    QPolygonF left, right;
    for (int i = 0; i < centre.size(); ++i) {
        const QPointF a = centre[std::max(i - 1, 0)];
        const QPointF b = centre[std::min<int>(i + 1, int(centre.size()) - 1)];
        QPointF normal(-(b.y() - a.y()), b.x() - a.x());
        normal /= std::hypot(normal.x(), normal.y());
        const double t = double(i) / (centre.size() - 1);
        const double half = (startWidth + (endWidth - startWidth) * t) / 2;
        left << centre[i] + normal * half;
        right << centre[i] - normal * half;
    }
    // The left edge forward, then the right edge backward, gives one ring round the band.
    QPolygonF outline = left;
    for (int i = int(right.size()) - 1; i >= 0; --i)
        outline << right[i];
    QPainterPath path;
    path.addPolygon(outline);
    path.closeSubpath();
    return path;
}

void drawWindow(QPainter& painter, const QRectF& frame, const QColor& shutter, const QColor& glass)
{
    // Shutters either side.
    const double w = frame.width() * 0.24;
    // Each shutter is 24% of the frame's width, 1 unit out from either side: a 20-wide frame gets
    // 4.8-wide shutters; slats run every 3.5 units from 3 below the top.
    for (const QRectF& s : {QRectF(frame.left() - w - 1, frame.top(), w, frame.height()),
                            QRectF(frame.right() + 1, frame.top(), w, frame.height())}) {
        painter.setPen(QPen(shutter.darker(150), 0.8));
        painter.setBrush(shutter);
        painter.drawRect(s);
        painter.setPen(QPen(shutter.darker(130), 0.7));
        for (double y = s.top() + 3; y < s.bottom() - 1; y += 3.5)
            painter.drawLine(QPointF(s.left() + 1.5, y), QPointF(s.right() - 1.5, y));
    }
    // Frame, glass with a sky reflection, cross bars.
    painter.setPen(QPen(QColor(120, 120, 120), 0.8));
    painter.setBrush(QColor(250, 250, 250));
    painter.drawRect(frame);
    // The pane is inset 3 units so the white frame shows round the glass.
    const QRectF pane = frame.adjusted(3, 3, -3, -3);
    QLinearGradient sky(pane.topLeft(), pane.bottomRight());
    sky.setColorAt(0, glass.lighter(120));
    sky.setColorAt(1, glass.darker(125));
    painter.setPen(Qt::NoPen);
    painter.setBrush(sky);
    painter.drawRect(pane);
    painter.setBrush(QColor(255, 255, 255, 110));
    QPolygonF glint;
    glint << pane.topLeft() + QPointF(pane.width() * 0.15, 0) << pane.topLeft() + QPointF(pane.width() * 0.35, 0)
          << pane.bottomLeft() + QPointF(pane.width() * 0.05, 0) << pane.bottomLeft();
    painter.drawPolygon(glint);
    // White cross bars through the frame's centre divide the pane into four.
    painter.fillRect(QRectF(frame.center().x() - 1, frame.top(), 2, frame.height()), QColor(250, 250, 250));
    painter.fillRect(QRectF(frame.left(), frame.center().y() - 1, frame.width(), 2), QColor(250, 250, 250));
    // Flower box under the sill.
    const QRectF box(frame.left() - 2, frame.bottom() + 1, frame.width() + 4, 5);
    // The box hangs 1 below the frame and 2 wider each side; a plant every 5 units from 3 in, each
    // a green leaf with a red bloom above and right of it.
    painter.setPen(QPen(QColor(110, 70, 40), 0.7));
    painter.setBrush(QColor(160, 100, 55));
    painter.drawRect(box);
    painter.setPen(Qt::NoPen);
    for (double x = box.left() + 3; x < box.right() - 1; x += 5) {
        painter.setBrush(QColor(60, 140, 50));
        painter.drawEllipse(QPointF(x, box.top() - 0.5), 2.4, 1.8);
        painter.setBrush(QColor(226, 48, 60));
        painter.drawEllipse(QPointF(x + 1.2, box.top() - 2), 1.3, 1.3);
    }
}

void drawDoor(QPainter& painter, const QRectF& door, const QColor& frame, const QColor& glass)
{
    // Step in front, frame, two glass leaves with handles.
    painter.setPen(QPen(QColor(120, 120, 120), 0.8));
    // The step is 12 wider than the door, 4 deep, below its bottom edge; the frame extends 3
    // beyond the door at top and sides only.
    painter.setBrush(QColor(196, 196, 190));
    painter.drawRect(QRectF(door.left() - 6, door.bottom(), door.width() + 12, 4));
    painter.setPen(QPen(frame.darker(150), 1.0));
    painter.setBrush(frame);
    painter.drawRect(door.adjusted(-3, -3, 3, 0));
    // The door splits at its centre into two leaves 1 unit apart; the handles sit either side of
    // that line, at mid − 4 and mid + 2.2.
    const double mid = door.center().x();
    for (const QRectF& leaf : {QRectF(door.left(), door.top(), mid - door.left() - 0.5, door.height()),
                               QRectF(mid + 0.5, door.top(), door.right() - mid - 0.5, door.height())}) {
        painter.setPen(QPen(frame.darker(130), 0.8));
        painter.setBrush(frame.lighter(115));
        painter.drawRect(leaf);
        const QRectF pane = leaf.adjusted(2.5, 2.5, -2.5, -2.5);
        QLinearGradient sheen(pane.topLeft(), pane.bottomRight());
        sheen.setColorAt(0, glass.lighter(125));
        sheen.setColorAt(0.5, glass);
        sheen.setColorAt(1, glass.darker(135));
        painter.setPen(Qt::NoPen);
        painter.setBrush(sheen);
        painter.drawRect(pane);
        // Two diagonal reflections: this is glass.
        painter.setBrush(QColor(255, 255, 255, 120));
        // Each streak runs from the top edge at `off` of the pane's width down to the left edge.
        for (double off : {0.2, 0.55}) {
            QPolygonF streak;
            streak << QPointF(pane.left() + pane.width() * off, pane.top())
                   << QPointF(pane.left() + pane.width() * (off + 0.18), pane.top())
                   << QPointF(pane.left(), pane.top() + pane.height() * (off + 0.5))
                   << QPointF(pane.left(), pane.top() + pane.height() * (off + 0.25));
            painter.drawPolygon(streak);
        }
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(200, 170, 60));
    painter.drawRoundedRect(QRectF(mid - 4, door.center().y() - 4, 1.8, 8), 0.8, 0.8);
    painter.drawRoundedRect(QRectF(mid + 2.2, door.center().y() - 4, 1.8, 8), 0.8, 0.8);
}

} // namespace

QImage drawHouse(const std::string& sourceDir)
{
    // Everything is painted back to front in one pass: sky, clouds, sun, hills, lawn, trees,
    // chimney, wall, roof, board, windows, door, bushes, path; later parts cover earlier ones.
    Canvas canvas(sourceDir, "house.txt");
    auto& [p, size, image, painter] = canvas;

    // Sky with the sun in the top-left corner and a few clouds.
    const double horizon = p.number("horizon");
    drawSky(painter, QRectF(0, 0, size.width(), horizon), p.colour("sky.top"), p.colour("sky.bottom"));
    // Clouds come as (x, y, size) triples; i + 2 < n + 1 takes only complete triples, so 7 numbers
    // draw two clouds and the seventh is ignored.
    const auto clouds = p.numbers("clouds", 0);
    for (std::size_t i = 0; i + 2 < clouds.size() + 1; i += 3)
        drawCloud(painter, QPointF(clouds[i], clouds[i + 1]), clouds[i + 2]);
    drawSun(painter, p.point("sun"), p.number("sun.radius"), p.colour("sun.colour"), int(p.number("sun.rays")));

    // Distant hills and the lawn.
    const QColor lawn = p.colour("lawn");
    QPainterPath hills;
    // The hills start at horizon + 2 and reach 10 below the horizon; the lawn painted next starts
    // at the horizon and covers that lower part.
    hills.moveTo(0, horizon + 2);
    hills.cubicTo(60, horizon - 26, 140, horizon - 18, 200, horizon - 6);
    hills.cubicTo(260, horizon - 24, 340, horizon - 30, size.width(), horizon - 8);
    hills.lineTo(size.width(), horizon + 10);
    hills.lineTo(0, horizon + 10);
    painter.setPen(Qt::NoPen);
    painter.setBrush(p.colour("hills"));
    painter.drawPath(hills);
    QLinearGradient grass(0, horizon, 0, size.height());
    grass.setColorAt(0, lawn.darker(112));
    grass.setColorAt(0.35, lawn);
    grass.setColorAt(1, lawn.darker(120));
    painter.fillRect(QRectF(0, horizon, size.width(), size.height() - horizon), grass);
    scatterGrass(painter, QRectF(0, horizon + 4, size.width(), size.height() - horizon - 4), lawn,
                 int(p.number("grass.tufts")), 17);

    // Trees beside the house.
    const auto trees = p.numbers("trees", 0);
    // Trees are triples like the clouds; since i steps by 3, the last argument is 40, 43, 46 and
    // so on, one per tree.
    for (std::size_t i = 0; i + 2 < trees.size() + 1; i += 3)
        drawTree(painter, QPointF(trees[i], trees[i + 1]), trees[i + 2], p.colour("tree.leaves"),
                 p.colour("tree.trunk"), 40 + i);

    // The house: white wall under a blue roof.
    const QRectF wall = p.rect("wall");
    const QColor wallColour = p.colour("wall.colour");
    const auto roof = p.points("roof");      // eave left, eave right, ridge right, ridge left
    const QRectF chimney = p.rect("chimney");
    // The chimney is drawn before wall and roof so they cover its foot; the dark strip 2 wider
    // each side caps it.
    painter.setPen(QPen(QColor(90, 60, 50), 0.8));
    painter.setBrush(p.colour("chimney.colour"));
    painter.drawRect(chimney);
    painter.fillRect(QRectF(chimney.left() - 2, chimney.top() - 3, chimney.width() + 4, 4), QColor(90, 60, 50));

    // The plaster is a little darker just under the eave and at the foot.
    QLinearGradient plaster(wall.topLeft(), wall.bottomLeft());
    plaster.setColorAt(0, wallColour.darker(108));
    plaster.setColorAt(0.15, wallColour);
    plaster.setColorAt(1, wallColour.darker(104));
    painter.setPen(QPen(wallColour.darker(135), 1.0));
    painter.setBrush(plaster);
    painter.drawRect(wall);
    // Grey plinth along the foot of the wall.
    painter.fillRect(QRectF(wall.left(), wall.bottom() - 6, wall.width(), 6), QColor(178, 176, 170));
    painter.fillRect(QRectF(wall.left(), wall.bottom() - 6, wall.width(), 1), QColor(140, 138, 132));

    const QColor roofColour = p.colour("roof.colour");
    QPolygonF roofShape;
    for (const QPointF& corner : roof)
        roofShape << corner;
    painter.setPen(QPen(roofColour.darker(160), 1.2));
    // roof[2] must be the ridge and roof[0] the eave: swapped, the gradient flips and the tile
    // loop below draws no courses.
    QLinearGradient tiles(0, roof[2].y(), 0, roof[0].y());
    tiles.setColorAt(0, roofColour.lighter(115));
    tiles.setColorAt(1, roofColour.darker(115));
    painter.setBrush(tiles);
    painter.drawPolygon(roofShape);
    // Rows of tiles: horizontal courses with staggered joints.
    painter.save();
    QPainterPath roofClip;
    roofClip.addPolygon(roofShape);
    painter.setClipPath(roofClip);
    painter.setPen(QPen(roofColour.darker(140), 0.8));
    int course = 0;
    // Courses every 7 units from 7 below the ridge, joints every 12 shifted by 6 on odd courses:
    // with the ridge at 40 and the eave at 70, lines at 47, 54, 61 and 68.
    for (double y = roof[2].y() + 7; y < roof[0].y(); y += 7, ++course) {
        painter.drawLine(QPointF(0, y), QPointF(size.width(), y));
        for (double x = (course % 2) * 6.0; x < size.width(); x += 12)
            painter.drawLine(QPointF(x, y - 7), QPointF(x, y));
    }
    painter.restore();
    // Drawn after restore, so the 3-tall eave strip from roof[0] to roof[1] is not clipped.
    painter.fillRect(QRectF(roof[0].x(), roof[0].y(), roof[1].x() - roof[0].x(), 3), roofColour.darker(170));
    // The eave's shadow on the wall.
    painter.fillRect(QRectF(wall.left(), wall.top(), wall.width(), 4), QColor(0, 0, 0, 40));

    // Name board: the house is Tobi's.
    const QRectF board = p.rect("board");
    const QColor boardColour = p.colour("board.colour");
    painter.setPen(QPen(QColor(255, 255, 255), 1.4));
    painter.setBrush(boardColour);
    painter.drawRoundedRect(board, 2.5, 2.5);
    QFont font(QStringLiteral("Liberation Sans"));
    font.setBold(true);
    font.setPixelSize(int(p.number("board.textsize")));
    font.setLetterSpacing(QFont::AbsoluteSpacing, 0.6);
    painter.setFont(font);
    painter.setPen(QColor(255, 255, 255));
    // The text is centred on the board and, without a word-wrap flag, kept on one line.
    painter.drawText(board, Qt::AlignCenter, p.text("board.text"));

    const auto windows = p.numbers("windows", 0);
    // Windows come as (x, y, width, height) quadruples, incomplete ones skipped; shutters take the
    // roof colour.
    for (std::size_t i = 0; i + 3 < windows.size() + 1; i += 4)
        drawWindow(painter, QRectF(windows[i], windows[i + 1], windows[i + 2], windows[i + 3]), roofColour,
                   p.colour("glass"));
    const QRectF door = p.rect("door");
    drawDoor(painter, door, p.colour("door.frame"), p.colour("glass"));

    // Bushes along the wall, leaving the door free.
    const auto bushes = p.numbers("bushes", 0);
    // A fixed seed makes the bush lumps the same on every run; adding or reordering draws shifts
    // every later bush.
    Random leaf(5);
    for (std::size_t i = 0; i + 2 < bushes.size() + 1; i += 3) {
        const QPointF at(bushes[i], bushes[i + 1]);
        const double r = bushes[i + 2];
        QPainterPath bush;
        bush.setFillRule(Qt::WindingFill);
        // Five ellipses 0.45 r apart round `at`, each raised by 0 to 0.35 r; winding fill and
        // simplified() merge them so the pen traces only the outer edge.
        for (int k = 0; k < 5; ++k)
            bush.addEllipse(at + QPointF((k - 2) * r * 0.45, -leaf.range(0, r * 0.35)), r * 0.55, r * 0.5);
        painter.setPen(QPen(lawn.darker(190), 0.8));
        painter.setBrush(lawn.darker(135));
        painter.drawPath(bush.simplified());
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(255, 255, 255, 40));
        painter.drawEllipse(at + QPointF(-r * 0.3, -r * 0.35), r * 0.4, r * 0.2);
    }

    // The yellow path from the door down to the lower-left edge.
    const auto centre = p.points("path.centre");
    const auto widths = p.numbers("path.width", 2);
    // path.width holds two numbers, the widths at the start and end of the sampled centre line.
    const QPainterPath path = band(sampleBezier(centre, 40), widths[0], widths[1]);
    const QColor pathColour = p.colour("path.colour");
    QLinearGradient sand(0, door.bottom(), 0, size.height());
    sand.setColorAt(0, pathColour.lighter(108));
    sand.setColorAt(1, pathColour.darker(106));
    painter.setPen(QPen(pathColour.darker(140), 1.4));
    painter.setBrush(sand);
    painter.drawPath(path);
    // Pebbles on the path.
    Random pebble(23);
    painter.setPen(Qt::NoPen);
    for (int i = 0; i < int(p.number("path.pebbles")); ++i) {
        // Pebbles are placed by rejection, so path.pebbles counts tries, not pebbles; rejected
        // tries use two draws and kept ones five, so the sequence depends on which points land
        // inside.
        const QPointF at(pebble.range(0, size.width()), pebble.range(door.bottom(), size.height()));
        if (!path.contains(at))
            continue;
        painter.setBrush(pebble.unit() < 0.5 ? pathColour.darker(125) : pathColour.lighter(118));
        painter.drawEllipse(at, pebble.range(0.6, 1.4), pebble.range(0.5, 1.0));
    }
    return canvas.finish();
}
