// SPDX-License-Identifier: GPL-3.0-or-later
// Tobi's portrait, Tobi in kit and the pictogram person, drawn with simple cartoon shapes.
#include "Figures.h"

#include <QPainterPath>
#include <QPainterPathStroker>

#include <array>
#include <cmath>
#include <numbers>

// Each of the 15 fields is read by its own key, the dotted keys filling the shade, band and
// backdrop-edge fields; nothing is derived here.
Look Look::read(const Params& p)
{
    Look look;
    look.skin = p.colour("skin");
    look.skinShade = p.colour("skin.shade");
    look.hair = p.colour("hair");
    look.goatee = p.colour("goatee");
    look.eyes = p.colour("eyes");
    look.shirt = p.colour("shirt");
    look.shirtShade = p.colour("shirt.shade");
    look.bandWhite = p.colour("band.white");
    look.bandRed = p.colour("band.red");
    look.shorts = p.colour("shorts");
    look.socks = p.colour("socks");
    look.boots = p.colour("boots");
    look.outline = p.colour("outline");
    look.backdrop = p.colour("backdrop");
    look.backdropEdge = p.colour("backdrop.edge");
    return look;
}

// Example: a 52 x 52 picture at factor 4 is painted on 208 x 208 with the painter scaled by 4, so
// the callback still works in 52-unit coordinates, then shrunk back.
QImage supersampled(QSize size, int factor, const std::function<void(QPainter&)>& draw, bool opaque)
{
    QImage big(size * factor, QImage::Format_ARGB32_Premultiplied);
    // Cleared to transparent, so whatever the callback leaves unpainted stays empty unless
    // `opaque` drops the alpha at the end.
    big.fill(Qt::transparent);
    {
        QPainter painter(&big);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.scale(factor, factor);
        draw(painter);
    }
    QImage small = big.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // With `opaque` the result has no alpha channel, so savePng stores it as an RGB PNG.
    return small.convertToFormat(opaque ? QImage::Format_RGB32 : QImage::Format_ARGB32);
}

namespace {

// Fills a shape and rings it with the cartoon outline.
void shape(QPainter& painter, const QPainterPath& path, const QBrush& fill, const QColor& outline, double width)
{
    // The pen is centred on the path's edge, so half of `width` lies outside the fill.
    painter.setPen(QPen(outline, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(fill);
    painter.drawPath(path);
}

// A limb: a thick rounded line through the points, as a fillable outline.
QPainterPath limb(std::initializer_list<QPointF> points, double thickness)
{
    QPainterPath line;
    bool first = true;
    for (const QPointF& p : points) {
        if (first)
            line.moveTo(p);
        else
            line.lineTo(p);
        first = false;
    }
    // The stroker turns the polyline into the outline of a pen this thick; simplified() merges the
    // overlapping round joins into one region, so the outline pen in shape() traces no seams
    // inside the limb.
    QPainterPathStroker stroker;
    stroker.setWidth(thickness);
    stroker.setCapStyle(Qt::RoundCap);
    stroker.setJoinStyle(Qt::RoundJoin);
    return stroker.createStroke(line).simplified();
}

namespace {

// The club's band across a shirt, clipped to it: white, red and white stripes of the heights
// given, from `top` down, across the 100-unit figure.
void drawShirtBand(QPainter& painter, const QPainterPath& shirt, const Look& look, double top,
                   const std::array<double, 3>& heights)
{
    const std::array<QColor, 3> colours = {look.bandWhite, look.bandRed, look.bandWhite};
    painter.save();
    // save/restore confines the clip to the band; the stripes are a full 100 units wide and the
    // clip trims them to the shirt.
    painter.setClipPath(shirt);
    // Each stripe starts where the last ended: the portrait's top 90 with heights 3.5, 3, 2 gives
    // white 90 to 93.5, red 93.5 to 96.5, white 96.5 to 98.5.
    for (std::size_t i = 0; i < heights.size(); ++i) {
        painter.fillRect(QRectF(0, top, 100, heights[i]), colours[i]);
        top += heights[i];
    }
    painter.restore();
}

} // namespace

// The face itself in a 100 x 100 space: used by the portrait and, smaller, by the full figure.
void drawHead(QPainter& painter, const Look& look, double line)
{
    // Ears behind the face.
    for (double x : {27.0, 73.0}) {
        // Ears come first so the face painted next covers their inner halves; centres at x 27 and
        // 73 sit just inside the face's widest points at 26.5 and 73.5.
        QPainterPath ear;
        ear.addEllipse(QPointF(x, 50), 5.5, 8);
        shape(painter, ear, look.skin, look.outline, line);
    }
    // Face: an egg, narrower at the chin.
    QPainterPath face;
    face.moveTo(50, 19);
    face.cubicTo(66, 19, 74, 31, 73.5, 47);
    face.cubicTo(73, 63, 63, 76, 50, 76);
    face.cubicTo(37, 76, 27, 63, 26.5, 47);
    face.cubicTo(26, 31, 34, 19, 50, 19);
    // The gradient centre (44, 42) lies left of and above the face's middle, so the lit side is
    // upper left, fading to skin.shade at radius 34.
    QRadialGradient shading(QPointF(44, 42), 34);
    shading.setColorAt(0.0, look.skin.lighter(108));
    shading.setColorAt(0.7, look.skin);
    shading.setColorAt(1.0, look.skinShade);
    shape(painter, face, shading, look.outline, line);

    // Grey goatee: a band round the mouth down over the chin, and a thin moustache.
    QPainterPath goatee;
    goatee.moveTo(41, 60);
    goatee.cubicTo(44, 57.5, 56, 57.5, 59, 60);
    goatee.cubicTo(60, 66, 58, 74, 50, 76);
    goatee.cubicTo(42, 74, 40, 66, 41, 60);
    QPainterPath mouthHole;
    mouthHole.addEllipse(QPointF(50, 63.5), 6, 2.6);
    // The beard has no outline; subtracting the mouth ellipse leaves an opening where the smile is
    // drawn next.
    painter.setPen(Qt::NoPen);
    painter.setBrush(look.goatee);
    painter.drawPath(goatee.subtracted(mouthHole));
    // Mouth: a small smile inside the beard.
    QPainterPath mouth;
    mouth.moveTo(45, 63);
    mouth.quadTo(50, 66.5, 55, 63);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(look.skinShade.darker(160), line * 1.1, Qt::SolidLine, Qt::RoundCap));
    painter.drawPath(mouth);

    // Eyes, brows and nose.
    for (double x : {40.5, 59.5}) {
        // Per eye: white, iris, pupil, then brow; iris and pupil sit 0.6 right of the white's
        // centre, so both eyes look slightly to the viewer's right.
        painter.setPen(QPen(look.outline, line * 0.7));
        painter.setBrush(QColor(250, 250, 250));
        painter.drawEllipse(QPointF(x, 46), 4.6, 3.0);
        painter.setPen(Qt::NoPen);
        painter.setBrush(look.eyes);
        painter.drawEllipse(QPointF(x + 0.6, 46.2), 2.3, 2.4);
        painter.setBrush(QColor(20, 20, 20));
        painter.drawEllipse(QPointF(x + 0.6, 46.2), 1.1, 1.1);
        painter.setPen(QPen(look.hair, line * 2.2, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(QPointF(x - 5.5, 40.5), QPointF(x + 5, 39.5));
    }
    QPainterPath nose;
    nose.moveTo(50.5, 47);
    nose.cubicTo(49, 52, 47, 54, 47.5, 55.5);
    nose.cubicTo(49, 56.8, 51.5, 56.8, 53, 55.5);
    painter.setPen(QPen(look.skinShade.darker(130), line * 0.9, Qt::SolidLine, Qt::RoundCap));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(nose);

    // Short black hair with a little fringe.
    QPainterPath hair;
    // Hair is painted last so it overlaps the top of the face; its lower edge dips between x 44
    // and 66 to form the fringe.
    hair.moveTo(26.5, 46);
    hair.cubicTo(24, 28, 33, 15, 50, 15);
    hair.cubicTo(67, 15, 76, 28, 73.5, 46);
    hair.cubicTo(72, 38, 70, 33, 66, 31);
    hair.cubicTo(60, 34, 50, 33.5, 44, 30);
    hair.cubicTo(38, 32, 31, 35, 26.5, 46);
    shape(painter, hair, look.hair, look.outline, line);
}

} // namespace

void drawPortrait(QPainter& painter, const QRectF& box, const Look& look)
{
    painter.save();
    painter.translate(box.topLeft());
    // Maps the 100 x 100 drawing space onto `box`: a 52-pixel box scales by 0.52; a box that is
    // not square stretches the figure.
    painter.scale(box.width() / 100.0, box.height() / 100.0);
    // The clip trims the shirt, which runs to y 101, at the box's lower edge.
    painter.setClipRect(QRectF(0, 0, 100, 100));

    QRadialGradient back(QPointF(50, 40), 75);
    back.setColorAt(0.0, look.backdrop);
    back.setColorAt(1.0, look.backdropEdge);
    painter.fillRect(QRectF(0, 0, 100, 100), back);

    // One outline width for shoulders, neck and head, in 100-unit space.
    const double line = 1.3;
    // Shoulders in the blue shirt, with the white and red band across the chest.
    QPainterPath shirt;
    shirt.moveTo(2, 101);
    shirt.cubicTo(4, 86, 14, 80, 34, 76);
    shirt.lineTo(66, 76);
    shirt.cubicTo(86, 80, 96, 86, 98, 101);
    shirt.closeSubpath();
    QLinearGradient cloth(0, 76, 0, 100);
    cloth.setColorAt(0, look.shirt);
    cloth.setColorAt(1, look.shirtShade);
    shape(painter, shirt, cloth, look.outline, line);
    drawShirtBand(painter, shirt, look, 90, {3.5, 3, 2});
    // Neck and the collar's V.
    QPainterPath neck;
    // The neck runs from under the chin at y 66 to a point at (50, 86), drawn after the shirt so
    // it lies over the shirt's top edge at y 76.
    neck.moveTo(41, 66);
    neck.lineTo(41, 77);
    neck.lineTo(50, 86);
    neck.lineTo(59, 77);
    neck.lineTo(59, 66);
    neck.closeSubpath();
    shape(painter, neck, look.skinShade, look.outline, line);
    QPainterPath collar;
    collar.moveTo(38, 76);
    collar.lineTo(50, 88);
    collar.lineTo(62, 76);
    painter.setPen(QPen(look.bandWhite, 2.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(collar);

    // The head goes last so the chin and beard cover the neck's top.
    drawHead(painter, look, line);
    painter.restore();
}

void drawFootballer(QPainter& painter, const QRectF& box, const Look& look)
{
    painter.save();
    painter.translate(box.topLeft());
    // Maps a 100 x 140 space onto `box`; parts are painted back to front: ball, legs, boots,
    // shorts, arms, shirt, number, head, so reordering changes what overlaps.
    painter.scale(box.width() / 100.0, box.height() / 140.0);
    const double line = 1.2;

    // Ball under the raised right boot (on the viewer's left), classic black and white.
    const QPointF ball(23, 124);
    const double r = 13;
    QPainterPath ballPath;
    ballPath.addEllipse(ball, r, r);
    QRadialGradient leather(ball - QPointF(4, 4), r * 1.4);
    leather.setColorAt(0, Qt::white);
    leather.setColorAt(1, QColor(190, 190, 200));
    shape(painter, ballPath, leather, look.outline, line);
    // Patches are clipped to the ball, so outer pentagons that reach past the rim (10, 6 away with
    // size 3.6) are cut at its edge.
    painter.save();
    painter.setClipPath(ballPath);
    painter.setPen(QPen(look.outline, 0.8));
    painter.setBrush(QColor(30, 30, 30));
    auto patch = [&](QPointF c, double s) {
        QPolygonF pentagon;
        for (int i = 0; i < 5; ++i) {
            // Vertices start straight up at −π/2 and step by 72°, giving a regular pentagon of
            // radius `s` with a point on top.
            const double a = -std::numbers::pi / 2 + i * 2 * std::numbers::pi / 5;
            pentagon << c + QPointF(std::cos(a) * s, std::sin(a) * s);
        }
        painter.drawPolygon(pentagon);
    };
    patch(ball, 4.2);
    patch(ball + QPointF(-10, -6), 3.6);
    patch(ball + QPointF(10, -6), 3.6);
    patch(ball + QPointF(-7, 10), 3.6);
    patch(ball + QPointF(7, 10), 3.6);
    painter.restore();

    // Legs: the left one planted, the right one stepping onto the ball.
    const QPointF hipL(57, 80), hipR(45, 80);
    // The right ankle sits at (29, 112), higher than the left's 126, so that boot, spanning y 108
    // to 116, rests on the ball's top at y 111.
    const QPointF kneeL(60, 102), kneeR(36, 100);
    const QPointF ankleL(61, 126), ankleR(29, 112);
    shape(painter, limb({hipL, kneeL}, 10), look.skin, look.outline, line);
    shape(painter, limb({hipR, kneeR}, 10), look.skin, look.outline, line);
    shape(painter, limb({kneeL + QPointF(0, 3), ankleL}, 9), look.socks, look.outline, line);
    shape(painter, limb({kneeR + QPointF(-1, 3), ankleR}, 9), look.socks, look.outline, line);
    // Boots.
    QPainterPath bootL;
    // The planted left boot reaches 11 units ahead of its ankle; the raised right one reaches 10
    // units back, towards the ball.
    bootL.addRoundedRect(QRectF(ankleL.x() - 5, ankleL.y() - 3, 16, 8), 3.5, 3.5);
    shape(painter, bootL, look.boots, look.outline, line);
    QPainterPath bootR;
    bootR.addRoundedRect(QRectF(ankleR.x() - 10, ankleR.y() - 4, 15, 8), 3.5, 3.5);
    shape(painter, bootR, look.boots, look.outline, line);

    // White shorts.
    QPainterPath shorts;
    // The notch from (52, 89) up to (50, 80) and down to (47, 89) splits the shorts into two legs.
    shorts.moveTo(36, 66);
    shorts.lineTo(65, 66);
    shorts.lineTo(68, 88);
    shorts.lineTo(52, 89);
    shorts.lineTo(50, 80);
    shorts.lineTo(47, 89);
    shorts.lineTo(31, 86);
    shorts.closeSubpath();
    shape(painter, shorts, look.shorts, look.outline, line);

    // Arms behind the shirt's sleeves: relaxed, hands at the hips.
    shape(painter, limb({QPointF(30, 36), QPointF(24, 55), QPointF(27, 70)}, 8), look.skin, look.outline, line);
    shape(painter, limb({QPointF(70, 36), QPointF(77, 55), QPointF(74, 70)}, 8), look.skin, look.outline, line);

    // Shirt with short sleeves and the band across the chest.
    QPainterPath shirt;
    shirt.moveTo(40, 27);
    shirt.lineTo(60, 27);
    shirt.cubicTo(70, 28, 76, 32, 80, 44);
    shirt.lineTo(72, 48);
    shirt.lineTo(68, 42);
    shirt.lineTo(66, 68);
    shirt.lineTo(35, 68);
    shirt.lineTo(33, 42);
    shirt.lineTo(28, 48);
    shirt.lineTo(20, 44);
    shirt.cubicTo(24, 32, 30, 28, 40, 27);
    QLinearGradient cloth(30, 0, 75, 0);
    cloth.setColorAt(0, look.shirt.lighter(110));
    cloth.setColorAt(1, look.shirtShade);
    shape(painter, shirt, cloth, look.outline, line);
    drawShirtBand(painter, shirt, look, 40, {2.5, 2.5, 2.5});
    // Number on the chest.
    QFont font(QStringLiteral("Lato"));
    font.setWeight(QFont::Black);
    font.setPixelSize(11);
    painter.setFont(font);
    painter.setPen(look.bandWhite);
    // Centred in x 36 to 66, y 48 to 64, just below the band, which ends at 40 + 7.5 = 47.5.
    painter.drawText(QRectF(36, 48, 30, 16), Qt::AlignCenter, QStringLiteral("10"));

    // Head on a short neck: the portrait's face, scaled down.
    painter.save();
    // Scaling by 0.42 puts the head's centre line x 50 at 29 + 21 = 50, on the body's centre, and
    // the chin at y 76 at about 25.3, just above the neckline at 27.
    painter.translate(29, -6.6);
    painter.scale(0.42, 0.42);
    QPainterPath neck;
    // The neck reaches y 82 in head units, about 27.8 on the body, so it slightly overlaps the
    // neckline; widths 2.4 and 2.0 shrink to about 1.0 and 0.84, close to the body's 1.2.
    neck.addRect(QRectF(40, 60, 20, 22));
    shape(painter, neck, look.skinShade, look.outline, 2.4);
    drawHead(painter, look, 2.0);
    painter.restore();

    painter.restore();
}

void drawPictogram(QPainter& painter, const QRectF& box, const QColor& blue, const QColor& edge)
{
    painter.save();
    painter.translate(box.topLeft());
    painter.scale(box.width() / 100.0, box.height() / 100.0);
    painter.fillRect(QRectF(0, 0, 100, 100), edge);
    QLinearGradient face(0, 0, 0, 100);
    face.setColorAt(0, blue.lighter(115));
    face.setColorAt(1, blue);
    // The 4-unit inset leaves an `edge`-coloured border round a face that lightens towards the
    // top.
    painter.fillRect(QRectF(4, 4, 92, 92), face);

    // Head and body are filled white with no outline; the limbs form one path so they fill as a
    // single shape.
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    painter.drawEllipse(QPointF(50, 23), 9.5, 9.5);
    QPainterPath body = limb({QPointF(50, 40), QPointF(50, 60)}, 17);
    body.setFillRule(Qt::WindingFill);   // overlapping limbs join instead of cancelling out
    body.addPath(limb({QPointF(44, 42), QPointF(31, 28), QPointF(26, 12)}, 8.5));
    body.addPath(limb({QPointF(56, 42), QPointF(69, 28), QPointF(74, 12)}, 8.5));
    body.addPath(limb({QPointF(45.5, 62), QPointF(38, 88)}, 10));
    body.addPath(limb({QPointF(54.5, 62), QPointF(62, 88)}, 10));
    painter.drawPath(body.simplified());
    painter.restore();
}
