// SPDX-License-Identifier: GPL-3.0-or-later
// The penalty scene's drawn pictures: the goal seen from the penalty taker's side with the
// stands behind it, the power bar's gradient and its frame, and the D key, released and
// pressed, that the panel shows. The goal's posts, crossbar and goal line lie where
// goal.txt puts them: the ball's flights end against those pixels.
#include "Drawings.h"

#include "Figures.h"
#include "Params.h"
#include "Scenery.h"

#include <QPainterPath>

#include <cmath>
#include <numbers>

namespace {

// The ground in front of the goal in perspective: a point `z` metres out from the goal line
// and `x` metres across from the middle of the goal lands at this pixel.
struct Ground {
    double centreX, goalLine, pixelsPerMetre, widening, depth, depthCurve;

    QPointF at(double x, double z) const
    {
        return {centreX + x * pixelsPerMetre * (1 + widening * z), goalLine + depth * z + depthCurve * z * z};
    }
};

QImage drawKey(const std::string& sourceDir, bool pressed)
{
    const Params p = Params::load(sourceDir + "/key_d.txt");
    const QSize size(int(p.number("width")), int(p.number("height")));
    const QColor back = p.colour("background");
    const QColor cap = p.colour("cap");
    const QColor red = p.colour("arrow.colour");
    const QRectF top = p.rect("cap.top");                 // the cap's top face when released
    const double side = p.number("cap.side");            // height of its front face
    const double travel = p.number("cap.travel");        // how far it goes down when pressed
    const auto arrow = p.numbers("arrow", 3);            // x, top, gap above the cap when released
    const QString letter = p.text("letter");
    p.checkAllUsed();

    return supersampled(size, 4, [&](QPainter& painter) {
        painter.fillRect(QRectF(0, 0, size.width(), size.height()), back);
        const QRectF face = top.translated(0, pressed ? travel : 0);
        const double front = pressed ? side - travel : side;
        // The key's well, then its front face and the top face with the letter.
        painter.setPen(Qt::NoPen);
        painter.setBrush(back.darker(170));
        painter.drawRoundedRect(QRectF(top.left() - 1.5, top.top() + travel - 0.5, top.width() + 3,
                                       top.height() + side - travel + 2),
                                2, 2);
        painter.setBrush(cap.darker(150));
        painter.setPen(QPen(QColor(20, 20, 30), 0.8));
        painter.drawRoundedRect(QRectF(face.left(), face.top(), face.width(), face.height() + front), 2, 2);
        QLinearGradient shine(face.topLeft(), face.bottomRight());
        shine.setColorAt(0, cap.lighter(112));
        shine.setColorAt(1, cap.darker(108));
        painter.setBrush(shine);
        painter.drawRoundedRect(face, 2, 2);
        QFont font(QStringLiteral("Liberation Sans"));
        font.setBold(true);
        font.setPixelSize(int(face.height() * 0.72));
        painter.setFont(font);
        painter.setPen(QColor(20, 20, 30));
        painter.drawText(face, Qt::AlignCenter, letter);

        // The red arrow pointing down at the key; pressed, its tip touches the cap.
        const double tip = pressed ? face.top() : face.top() - arrow[2];
        const double headLength = 6;
        painter.setPen(Qt::NoPen);
        painter.setBrush(red);
        painter.drawRect(QRectF(arrow[0] - 1.6, arrow[1], 3.2, tip - headLength - arrow[1] + 0.5));
        QPolygonF head;
        head << QPointF(arrow[0] - 5, tip - headLength) << QPointF(arrow[0] + 5, tip - headLength)
             << QPointF(arrow[0], tip);
        painter.setPen(QPen(red.darker(150), 0.6));
        painter.drawPolygon(head);
    }, true);
}

} // namespace

QImage drawGoal(const std::string& sourceDir)
{
    Canvas canvas(sourceDir, "goal.txt");
    auto& [p, size, image, painter] = canvas;

    // Stands full of spectators along the top, tier by tier.
    const double standsBottom = p.number("stands.bottom");
    const QColor stand = p.colour("stand");
    painter.fillRect(QRectF(0, 0, size.width(), standsBottom), stand);
    painter.setPen(QPen(stand.darker(130), 1));
    for (double y = 5; y < standsBottom; y += 7)
        painter.drawLine(QPointF(0, y), QPointF(size.width(), y));
    QPainterPath stands;
    stands.addRect(QRectF(0, 0, size.width(), standsBottom));
    scatterCrowd(painter, stands, p.number("crowd.spacing"), p.number("crowd.size"), 29);

    // Advertising boards behind the goal, then the grass in bands widening towards us.
    const QRectF boards = p.rect("boards");
    const QStringList texts = p.text("boards.texts").split(QLatin1Char('|'));
    const std::vector<QColor> colours = {p.colour("boards.colour1"), p.colour("boards.colour2")};
    const double panel = boards.width() / texts.size();
    QFont font(QStringLiteral("Liberation Sans"));
    font.setBold(true);
    font.setPixelSize(int(boards.height() * 0.62));
    painter.setFont(font);
    for (int i = 0; i < texts.size(); ++i) {
        const QRectF box(boards.left() + i * panel, boards.top(), panel, boards.height());
        const QColor colour = colours[std::size_t(i) % colours.size()];
        painter.setPen(QPen(QColor(20, 20, 30), 1));
        painter.setBrush(colour);
        painter.drawRect(box);
        painter.setPen(colour.lightness() > 150 ? QColor(20, 40, 120) : QColor(255, 255, 255));
        painter.drawText(box, Qt::AlignCenter, texts[i].trimmed());
    }
    const QColor grass = p.colour("grass.colour");
    const double grassTop = boards.bottom();
    painter.fillRect(QRectF(0, grassTop, size.width(), size.height() - grassTop), grass);
    const auto g = p.numbers("ground", 6);
    const Ground ground{g[0], g[1], g[2], g[3], g[4], g[5]};
    for (int band = -3; band < 14; band += 2) {
        const double z0 = band * 2.0, z1 = z0 + 2.0;
        const double y0 = std::max(grassTop, ground.at(0, z0).y()), y1 = ground.at(0, z1).y();
        if (y1 > y0)
            painter.fillRect(QRectF(0, y0, size.width(), y1 - y0), grass.lighter(108));
    }

    // Markings: goal line, goal-area and penalty-area lines across, the spot, and the arc
    // bulging towards us at the bottom edge.
    const auto marks = p.numbers("marks", 5);   // goal area, spot, penalty area, arc radius, line width
    painter.setPen(QPen(QColor(248, 248, 248), marks[4]));
    for (double z : {0.0, marks[0], marks[2]}) {
        const double y = ground.at(0, z).y();
        painter.drawLine(QPointF(0, y), QPointF(size.width(), y));
    }
    QPolygonF arc;
    for (int i = -60; i <= 60; ++i) {
        const double a = i / 60.0 * std::numbers::pi / 2;
        const double z = marks[1] + marks[3] * std::cos(a);
        if (z >= marks[2])
            arc << ground.at(marks[3] * std::sin(a), z);
    }
    painter.setBrush(Qt::NoBrush);
    painter.drawPolyline(arc);
    const QPointF spot = ground.at(0, marks[1]);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(248, 248, 248));
    painter.drawEllipse(spot, 3.2, 1.6);

    // The goal: the net behind, then posts and crossbar in front.
    const auto posts = p.numbers("posts", 2);         // left and right post centres
    const double crossbar = p.number("crossbar");     // its middle
    const double goalLine = ground.at(0, 0).y();
    const double thick = p.number("post.width");
    const QRectF back = p.rect("net.back");
    const QColor net = p.colour("net.colour");
    QPolygonF mouth;
    mouth << QPointF(posts[0], crossbar) << QPointF(posts[1], crossbar) << QPointF(posts[1], goalLine)
          << QPointF(posts[0], goalLine);
    painter.setBrush(QColor(255, 255, 255, 40));
    painter.drawPolygon(mouth);
    painter.setPen(QPen(net, 0.7));
    for (double x = back.left(); x <= back.right() + 0.1; x += 6)
        painter.drawLine(QPointF(x, back.top()), QPointF(x, back.bottom()));
    for (double y = back.top(); y <= back.bottom() + 0.1; y += 6)
        painter.drawLine(QPointF(back.left(), y), QPointF(back.right(), y));
    // Side nets and the roof: lines from the frame back to the rear frame.
    for (double t = 0; t <= 1.001; t += 0.125) {
        painter.drawLine(QPointF(posts[0], crossbar + (goalLine - crossbar) * t),
                         QPointF(back.left(), back.top() + back.height() * t));
        painter.drawLine(QPointF(posts[1], crossbar + (goalLine - crossbar) * t),
                         QPointF(back.right(), back.top() + back.height() * t));
        painter.drawLine(QPointF(posts[0] + (posts[1] - posts[0]) * t, crossbar),
                         QPointF(back.left() + back.width() * t, back.top()));
    }
    painter.setPen(QPen(net.darker(120), 1.2));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(back);
    painter.setPen(QPen(QColor(150, 150, 155), 1));
    painter.setBrush(QColor(252, 252, 252));
    painter.drawRect(QRectF(posts[0] - thick / 2, crossbar - thick / 2, posts[1] - posts[0] + thick, thick));
    for (double x : posts)
        painter.drawRect(QRectF(x - thick / 2, crossbar - thick / 2, thick, goalLine - crossbar + thick / 2));
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 40, 0, 60));
    for (double x : posts)
        painter.drawEllipse(QPointF(x + 3, goalLine + 1), 5, 1.5);
    return canvas.finish();
}

QImage drawPowerBar(const std::string& sourceDir)
{
    const Params p = Params::load(sourceDir + "/power_bar.txt");
    const auto size = p.numbers("bar.size", 2);
    QImage image(QSize{int(size[0]), int(size[1])}, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient fill(0, 0, 0, size[1]);
    fill.setColorAt(0, p.colour("bar.edge"));
    fill.setColorAt(0.5, p.colour("bar.middle"));
    fill.setColorAt(1, p.colour("bar.edge"));
    painter.fillRect(image.rect(), fill);
    p.checkAllUsed();
    return image;
}

QImage drawPowerFrame(const std::string& sourceDir)
{
    const Params p = Params::load(sourceDir + "/power_frame.txt");
    const auto size = p.numbers("frame.size", 2);
    const int w = int(size[0]), h = int(size[1]);
    const int border = int(p.number("frame.border"));
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(p.colour("frame.inside"));
    QPainter painter(&image);
    // Black outline, a light purple line inside it, the rest of the border a paler purple.
    painter.fillRect(0, 0, w, h, p.colour("frame.outline"));
    painter.fillRect(1, 1, w - 2, h - 2, p.colour("frame.line"));
    painter.fillRect(border - 1, border - 1, w - 2 * border + 2, h - 2 * border + 2, p.colour("frame.line").lighter(115));
    painter.fillRect(border, border, w - 2 * border, h - 2 * border, p.colour("frame.inside"));
    p.checkAllUsed();
    return image;
}

QImage drawKeyUp(const std::string& sourceDir) { return drawKey(sourceDir, false); }
QImage drawKeyDown(const std::string& sourceDir) { return drawKey(sourceDir, true); }
