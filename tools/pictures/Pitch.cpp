// SPDX-License-Identifier: GPL-3.0-or-later
// The stadium scenes' backgrounds, seen from above. The whole pitch inside its blue stands,
// with advertising boards, flags and the players' tunnel in the middle of the bottom edge
// (arrival and exit); the left half of the pitch with the slalom's five cones and the red
// arrow showing the first move. Where the tunnel, the centre spot and the cones lie comes
// from stadium.txt and half_pitch.txt: the scenes' walks and cone checks use the same pixels.
#include "Drawings.h"

#include "Params.h"
#include "Random.h"
#include "Scenery.h"

#include <QPainterPath>

#include <cmath>

namespace {

const QColor kLine(248, 248, 248);

// A goal seen from above: the net behind the goal line as a small hatched box from `top` to
// `bottom` on the line at `lineX`, reaching `depth` out of the field (negative on the right).
void drawGoalFromAbove(QPainter& painter, double lineX, double top, double bottom, double depth)
{
    const QRectF box = QRectF(QPointF(lineX - depth, top), QPointF(lineX, bottom)).normalized();
    painter.save();
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 0, 50));
    painter.drawRect(box.translated(2, 2));
    painter.setBrush(QColor(230, 230, 230, 120));
    painter.drawRect(box);
    painter.setPen(QPen(QColor(255, 255, 255, 170), 0.6));
    for (double y = box.top() + 2; y < box.bottom(); y += 2.5)
        painter.drawLine(QPointF(box.left(), y), QPointF(box.right(), y));
    for (double x = box.left() + 2; x < box.right(); x += 2.5)
        painter.drawLine(QPointF(x, box.top()), QPointF(x, box.bottom()));
    painter.setPen(QPen(kLine, 2));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(box);
    painter.restore();
}

// One half's markings seen from above: penalty area, goal area, spot and the arc outside the
// area. `sign` is +1 for the left half (the area opens to the right) and -1 for the right.
void drawPenaltyMarks(QPainter& painter, double lineX, double centreY, int sign, const std::vector<double>& m)
{
    // m: area depth, area height, goal area depth, goal area height, spot distance, arc rx, arc ry
    const auto box = [&](double depth, double height) {
        return QRectF(QPointF(lineX, centreY - height / 2), QPointF(lineX + sign * depth, centreY + height / 2))
            .normalized();
    };
    painter.setPen(QPen(kLine, 2));
    painter.setBrush(Qt::NoBrush);
    const QRectF area = box(m[0], m[1]);
    painter.drawRect(area);
    painter.drawRect(box(m[2], m[3]));
    const QPointF spot(lineX + sign * m[4], centreY);
    painter.setPen(Qt::NoPen);
    painter.setBrush(kLine);
    painter.drawEllipse(spot, 2.2, 2.2);
    // The arc: the part of the ellipse round the spot that lies outside the area.
    painter.save();
    QPainterPath outside;
    outside.addRect(QRectF(-10000, -10000, 20000, 20000));
    QPainterPath inside;
    inside.addRect(area);
    painter.setClipPath(outside.subtracted(inside));
    painter.setPen(QPen(kLine, 2));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(spot, m[5], m[6]);
    painter.restore();
}

// Quarter circles inside the field at its four corners.
void drawCornerArcs(QPainter& painter, const QRectF& field, double radius)
{
    painter.save();
    painter.setClipRect(field.adjusted(-1, -1, 1, 1));
    painter.setPen(QPen(kLine, 2));
    painter.setBrush(Qt::NoBrush);
    for (const QPointF& corner : {field.topLeft(), field.topRight(), field.bottomLeft(), field.bottomRight()})
        painter.drawEllipse(corner, radius, radius);
    painter.restore();
}

// A flag on a pole: the cloth flies to the right from the pole's top in three stripes.
void drawFlag(QPainter& painter, QPointF foot, double height, const std::vector<QColor>& stripes, int wave)
{
    painter.save();
    painter.setPen(QPen(QColor(235, 235, 235), 1.6, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(foot, foot - QPointF(0, height));
    const QPointF top = foot - QPointF(0, height);
    const double w = height * 0.55, h = height * 0.36;
    for (std::size_t i = 0; i < stripes.size(); ++i) {
        const double x0 = w * i / stripes.size(), x1 = w * (i + 1) / stripes.size();
        const auto bend = [&](double x) { return std::sin(x / w * 3.1 + wave) * h * 0.12; };
        QPolygonF cloth;
        cloth << top + QPointF(x0, bend(x0)) << top + QPointF(x1, bend(x1)) << top + QPointF(x1, h + bend(x1))
              << top + QPointF(x0, h + bend(x0));
        painter.setPen(QPen(stripes[i].darker(160), 0.6));
        painter.setBrush(stripes[i]);
        painter.drawPolygon(cloth);
    }
    painter.restore();
}

// A row of advertising boards filling `strip`, one panel a text, colours taking turns.
void drawBoards(QPainter& painter, const QRectF& strip, const QStringList& texts, const std::vector<QColor>& colours)
{
    const double width = strip.width() / texts.size();
    QFont font(QStringLiteral("Liberation Sans"));
    font.setBold(true);
    font.setPixelSize(int(strip.height() * 0.62));
    painter.save();
    painter.setFont(font);
    for (int i = 0; i < texts.size(); ++i) {
        const QRectF panel(strip.left() + i * width, strip.top(), width, strip.height());
        const QColor back = colours[std::size_t(i) % colours.size()];
        QLinearGradient sheen(panel.topLeft(), panel.bottomLeft());
        sheen.setColorAt(0, back.lighter(125));
        sheen.setColorAt(1, back.darker(115));
        painter.setPen(QPen(QColor(20, 20, 30), 1));
        painter.setBrush(sheen);
        painter.drawRect(panel);
        painter.setPen(back.lightness() > 150 ? QColor(20, 40, 120) : QColor(255, 255, 255));
        painter.drawText(panel, Qt::AlignCenter, texts[i]);
    }
    painter.restore();
}

QStringList splitTexts(const QString& line)
{
    QStringList texts = line.split(QLatin1Char('|'));
    for (QString& text : texts)
        text = text.trimmed();
    return texts;
}

} // namespace

QImage drawStadium(const std::string& sourceDir)
{
    Canvas canvas(sourceDir, "stadium.txt");
    auto& [p, size, image, painter] = canvas;
    const QRectF all(0, 0, size.width(), size.height());

    // The stands: blue tiers all round, full of spectators.
    const QColor stand = p.colour("stand");
    painter.fillRect(all, stand);
    const QRectF grass = p.rect("grass");
    painter.setPen(QPen(stand.darker(125), 1));
    for (double step = 6; step < grass.left(); step += 6)
        painter.drawRect(grass.adjusted(-step, -step, step, step));
    QPainterPath stands;
    stands.addRect(all);
    QPainterPath inner;
    inner.addRect(grass.adjusted(-3, -3, 3, 3));
    scatterCrowd(painter, stands.subtracted(inner), p.number("crowd.spacing"), p.number("crowd.size"), 11);

    // Grass in mown bands across, then the markings.
    drawMownGrass(painter, grass, p.colour("grass.colour"), p.number("grass.band"), true);
    const QRectF field = p.rect("field");
    const double midX = field.center().x();
    painter.setPen(QPen(kLine, 2));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(field);
    painter.drawLine(QPointF(midX, field.top()), QPointF(midX, field.bottom()));
    const QPointF centre = p.point("centre.spot");
    painter.drawEllipse(centre, p.number("centre.radius"), p.number("centre.radius"));
    painter.setPen(Qt::NoPen);
    painter.setBrush(kLine);
    painter.drawEllipse(centre, p.number("centre.spot.radius"), p.number("centre.spot.radius"));
    const auto marks = p.numbers("penalty", 7);
    drawPenaltyMarks(painter, field.left(), centre.y(), 1, marks);
    drawPenaltyMarks(painter, field.right(), centre.y(), -1, marks);
    drawCornerArcs(painter, field, 5);
    const auto goal = p.numbers("goal", 2);    // mouth height, depth
    drawGoalFromAbove(painter, field.left(), centre.y() - goal[0] / 2, centre.y() + goal[0] / 2, goal[1]);
    drawGoalFromAbove(painter, field.right(), centre.y() - goal[0] / 2, centre.y() + goal[0] / 2, -goal[1]);

    // Advertising boards along the top and bottom edges.
    std::vector<QColor> boardColours;
    for (const char* key : {"boards.colour1", "boards.colour2", "boards.colour3"})
        boardColours.push_back(p.colour(key));
    drawBoards(painter, p.rect("boards.top"), splitTexts(p.text("boards.top.texts")), boardColours);
    drawBoards(painter, p.rect("boards.bottom"), splitTexts(p.text("boards.bottom.texts")), boardColours);

    // Flags at both sides.
    const std::vector<QColor> flag = {p.colour("flag.colour1"), p.colour("flag.colour2"), p.colour("flag.colour3")};
    const auto flags = p.numbers("flags", 0);
    for (std::size_t i = 0; i + 1 < flags.size(); i += 2)
        drawFlag(painter, QPointF(flags[i], flags[i + 1]), p.number("flag.height"), flag, int(i));

    // The players' tunnel: a grey opening from the touchline through the bottom boards,
    // darker as it goes down out of the picture, with a concrete rim either side.
    const QRectF tunnel = p.rect("tunnel");
    const QColor concrete = p.colour("tunnel.colour");
    painter.setPen(Qt::NoPen);
    painter.setBrush(concrete.darker(150));
    painter.drawRect(tunnel.adjusted(-4, -2, 4, 0));
    QLinearGradient floor(tunnel.topLeft(), tunnel.bottomLeft());
    floor.setColorAt(0, concrete.lighter(112));
    floor.setColorAt(1, concrete.darker(118));
    painter.setBrush(floor);
    painter.drawRect(tunnel);
    painter.setBrush(QColor(0, 0, 0, 45));
    painter.drawRect(QRectF(tunnel.left(), tunnel.top(), 4, tunnel.height()));
    painter.drawRect(QRectF(tunnel.right() - 4, tunnel.top(), 4, tunnel.height()));
    painter.setPen(QPen(concrete.lighter(130), 1));
    for (double y = tunnel.top() + 7; y < tunnel.bottom(); y += 7)
        painter.drawLine(QPointF(tunnel.left() + 5, y), QPointF(tunnel.right() - 5, y));
    return canvas.finish();
}

QImage drawHalfPitch(const std::string& sourceDir)
{
    Canvas canvas(sourceDir, "half_pitch.txt");
    auto& [p, size, image, painter] = canvas;
    const QRectF all(0, 0, size.width(), size.height());

    // A green gradient, lighter in the middle, with mown bands across over it.
    const QColor grass = p.colour("grass.colour");
    QLinearGradient shade(0, 0, 0, size.height());
    shade.setColorAt(0, grass.darker(118));
    shade.setColorAt(0.5, grass.lighter(108));
    shade.setColorAt(1, grass.darker(118));
    painter.fillRect(all, shade);
    const double band = p.number("grass.band");
    for (double x = 0; x < size.width(); x += 2 * band)
        painter.fillRect(QRectF(x, 0, band, size.height()), QColor(255, 255, 255, 16));

    // Markings: touchlines, goal line, halfway line at the right edge with part of the centre
    // circle, and the left penalty marks.
    const QRectF field = p.rect("field");
    const double centreY = field.center().y();
    painter.setPen(QPen(kLine, 2));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(field);
    const double radius = p.number("centre.radius");
    painter.drawEllipse(QPointF(field.right(), centreY), radius, radius);
    painter.setPen(Qt::NoPen);
    painter.setBrush(kLine);
    painter.drawEllipse(QPointF(field.right(), centreY), 3, 3);
    drawPenaltyMarks(painter, field.left(), centreY, 1, p.numbers("penalty", 7));
    drawCornerArcs(painter, field, 6);
    const auto goal = p.numbers("goal", 2);
    drawGoalFromAbove(painter, field.left(), centreY - goal[0] / 2, centreY + goal[0] / 2, goal[1]);

    // The five cones: small blue markers standing on their row, lit from the upper left.
    const QColor blue = p.colour("cone.colour");
    const auto cone = p.numbers("cone.size", 2);     // height, base width
    const double base = p.number("cones.row") + cone[0] / 2;
    for (double x : p.numbers("cones", 5)) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0, 40, 0, 70));
        painter.drawEllipse(QPointF(x + 3, base + 0.5), cone[1] * 0.6, 2.2);
        QPolygonF body;
        body << QPointF(x - cone[1] / 2, base) << QPointF(x - 1.2, base - cone[0]) << QPointF(x + 1.2, base - cone[0])
             << QPointF(x + cone[1] / 2, base);
        QLinearGradient lit(QPointF(x - cone[1] / 2, 0), QPointF(x + cone[1] / 2, 0));
        lit.setColorAt(0, blue.lighter(140));
        lit.setColorAt(0.45, blue);
        lit.setColorAt(1, blue.darker(150));
        painter.setPen(QPen(blue.darker(200), 0.8));
        painter.setBrush(lit);
        painter.drawPolygon(body);
        painter.setPen(Qt::NoPen);
        painter.setBrush(blue.darker(130));
        painter.drawEllipse(QPointF(x, base), cone[1] / 2 + 1, 1.6);
        painter.setBrush(QColor(255, 255, 255, 200));
        painter.drawRect(QRectF(x - cone[1] * 0.3, base - cone[0] * 0.55, cone[1] * 0.6, 1.6));
    }

    // The red arrow: a curve from right of the first cone, over it, down before the second,
    // ending in a head that points down.
    const auto arrow = p.points("arrow");          // start, two controls, end of the shaft
    const double head = p.number("arrow.head");
    const QColor red = p.colour("arrow.colour");
    QPainterPath shaft(arrow[0]);
    shaft.cubicTo(arrow[1], arrow[2], arrow[3]);
    QPointF direction = arrow[3] - arrow[2];
    direction /= std::hypot(direction.x(), direction.y());
    const QPointF across(-direction.y(), direction.x());
    const QPointF tip = arrow[3] + direction * head;
    QPolygonF arrowHead;
    arrowHead << tip << arrow[3] + across * head * 0.55 << arrow[3] - across * head * 0.55;
    for (const auto& [colour, width] : {std::pair{red.darker(170), p.number("arrow.width") + 2.0},
                                        std::pair{red, p.number("arrow.width")}}) {
        painter.setPen(QPen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(shaft);
        painter.setBrush(colour);
        painter.setPen(QPen(colour, width - p.number("arrow.width") + 0.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.drawPolygon(arrowHead);
    }
    return canvas.finish();
}
