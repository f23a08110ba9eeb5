// SPDX-License-Identifier: GPL-3.0-or-later
// Painting of scene windows: frames are drawn by the game itself, so a window looks the same
// under any desktop, under Xvfb and in a replay's snapshot.
#include "runtime/qt/ScenePainter.h"

#include "runtime/Runtime.h"
#include "runtime/Scene.h"
#include "runtime/qt/PaintRecord.h"
#include "runtime/qt/Pictures.h"

#include <QFontMetrics>
#include <QLinearGradient>
#include <QPainter>

#include <algorithm>
#include <array>
#include <cmath>

namespace rt {

namespace {

constexpr float px(float twips) { return twips / kTwipsPerPixel; }

QRectF pxRect(const Rect& r) { return {px(r.left), px(r.top), px(r.width), px(r.height)}; }

QString qs(const std::string& text) { return QString::fromStdString(text); }

// The classic desktop palette, by system colour index.
QColor systemColorByIndex(unsigned index)
{
    static const std::array<QRgb, 25> table = {
        0xc0c0c0, 0x3a6ea5, 0x0a246a, 0x808080, 0xd4d0c8, 0xffffff, 0x000000, 0x000000, 0x000000,
        0xffffff, 0xd4d0c8, 0xd4d0c8, 0x808080, 0x0a246a, 0xffffff, 0xd4d0c8, 0x808080, 0x808080,
        0x000000, 0xd4d0c8, 0xffffff, 0x404040, 0xd4d0c8, 0x000000, 0xffffe1,
    };
    return index < table.size() ? QColor(table[index]) : QColor(Qt::black);
}

// Text is the dearest thing a frame draws: a painting that is only being recorded writes down
// what would be laid out instead of laying it out.
void drawTextIn(QPainter& p, const QRectF& r, int flags, const QString& text)
{
    if (!recordText(p, r, flags, text))
        p.drawText(r, flags, text);
}

void drawBevel(QPainter& p, const QRectF& r, bool raised)
{
    const QColor light = raised ? QColor(0xffffff) : QColor(0x808080);
    const QColor dark = raised ? QColor(0x404040) : QColor(0xffffff);
    p.setPen(QPen(light, 1));
    p.drawLine(QPointF(r.left() + 0.5, r.bottom() - 0.5), QPointF(r.left() + 0.5, r.top() + 0.5));
    p.drawLine(QPointF(r.left() + 0.5, r.top() + 0.5), QPointF(r.right() - 0.5, r.top() + 0.5));
    p.setPen(QPen(dark, 1));
    p.drawLine(QPointF(r.right() - 0.5, r.top() + 0.5), QPointF(r.right() - 0.5, r.bottom() - 0.5));
    p.drawLine(QPointF(r.right() - 0.5, r.bottom() - 0.5), QPointF(r.left() + 0.5, r.bottom() - 0.5));
}

void drawFrame(QPainter& p, const Scene& scene, PictureStore& pictures)
{
    const QRectF outer(0, 0, px(scene.width()), px(scene.height()));
    const float frame = px(scene.frameThickness());
    if (frame <= 0)
        return;
    if (scene.border == Border::FixedSingle) {
        p.setPen(QPen(Qt::black, 1));
        p.setBrush(Qt::NoBrush);
        p.drawRect(outer.adjusted(0.5, 0.5, -0.5, -0.5));
        return;
    }
    p.fillRect(outer, systemColorByIndex(15));
    drawBevel(p, outer, true);
    const float title = px(scene.titleHeight());
    if (title <= 0)
        return;
    const QRectF bar(frame, frame, outer.width() - 2 * frame, title - 1);
    QLinearGradient gradient(bar.topLeft(), bar.topRight());
    gradient.setColorAt(0, QColor(0x0a246a));
    gradient.setColorAt(1, QColor(0xa6caf0));
    p.fillRect(bar, gradient);
    float textLeft = bar.left() + 4;
    if (const QImage& icon = pictures.image(scene.icon); !icon.isNull()) {
        p.drawImage(QRectF(bar.left() + 2, bar.top() + (bar.height() - 16) / 2, 16, 16), icon);
        textLeft += 18;
    }
    QFont font = toQFont(Font{"MS Sans Serif", 8.25f, true});
    p.setFont(font);
    p.setPen(systemColorByIndex(9));
    const QRectF textRect(textLeft, bar.top(), bar.right() - textLeft - 4, bar.height());
    const QString caption = QFontMetrics(font).elidedText(qs(scene.caption), Qt::ElideRight, int(textRect.width()));
    drawTextIn(p, textRect, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, caption);
}

int alignmentFlags(Alignment a)
{
    switch (a) {
    case Alignment::Left: return Qt::AlignLeft;
    case Alignment::Right: return Qt::AlignRight;
    case Alignment::Center: return Qt::AlignHCenter;
    }
    return Qt::AlignLeft;
}

void drawSprite(QPainter& p, const Sprite& s, PictureStore& pictures)
{
    const QRectF r = pxRect(s.rect());
    if (const QImage& image = pictures.image(s.picture()); !image.isNull()) {
        if (s.stretch)
            p.drawImage(r, image);
        else
            p.drawImage(r.topLeft(), image);
    }
    if (s.borderStyle == 1) {
        p.setPen(QPen(Qt::black, 1));
        p.setBrush(Qt::NoBrush);
        p.drawRect(r.adjusted(0.5, 0.5, -0.5, -0.5));
    }
}

void drawLabel(QPainter& p, const Label& l)
{
    const QRectF r = pxRect(l.rect());
    if (!l.transparent)
        p.fillRect(r, toQColor(l.backColor));
    p.setFont(toQFont(l.font));
    p.setPen(toQColor(l.foreColor));
    const int wrap = l.wordWrap ? Qt::TextWordWrap : Qt::TextSingleLine;
    drawTextIn(p, r, alignmentFlags(l.alignment) | Qt::AlignTop | wrap, qs(l.caption));
}

// enterPresses: Enter presses this button now. It wears a second black line inside the first,
// as desktop dialogues mark their default button.
void drawButton(QPainter& p, const Button& b, bool enterPresses)
{
    const QRectF r = pxRect(b.rect());
    p.fillRect(r, toQColor(b.backColor));
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(Qt::NoBrush);
    const int frame = enterPresses ? 2 : 1;
    for (int line = 0; line < frame; ++line)
        p.drawRect(r.adjusted(0.5 + line, 0.5 + line, -0.5 - line, -0.5 - line));
    drawBevel(p, r.adjusted(frame, frame, -frame, -frame), true);
    p.setFont(toQFont(b.font));
    p.setPen(Qt::black);
    drawTextIn(p, r, Qt::AlignCenter | Qt::TextSingleLine, qs(b.caption));
}

void drawChoiceList(QPainter& p, const ChoiceList& c)
{
    const QRectF r = pxRect(c.rect());
    p.fillRect(r, Qt::white);
    drawBevel(p, r, false);
    const float arrow = std::min<float>(r.height() - 4, 16);
    const QRectF button(r.right() - arrow - 2, r.top() + 2, arrow, r.height() - 4);
    p.fillRect(button, systemColorByIndex(15));
    drawBevel(p, button, true);
    const QPointF c0 = button.center();
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    const QPointF triangle[] = {c0 + QPointF(-3.5, -1.5), c0 + QPointF(3.5, -1.5), c0 + QPointF(0, 2)};
    p.drawPolygon(triangle, 3);
    p.setFont(toQFont(c.font));
    p.setPen(Qt::black);
    drawTextIn(p, r.adjusted(4, 0, -arrow - 4, 0), Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, qs(c.text));
}

// A multi-line box: one line of text for each line break (CR LF or LF), set one em apart as the
// desktop's fixed-pitch fonts set them, and clipped to the box.
void drawTextBox(QPainter& p, const TextBox& t)
{
    const QRectF r = pxRect(t.rect());
    p.fillRect(r, toQColor(t.backColor));
    drawBevel(p, r, false);
    const QFont font = toQFont(t.font);
    p.save();
    // Within the window's own clip: text scrolled above the client area is not drawn outside it.
    p.setClipRect(r, Qt::IntersectClip);
    p.setFont(font);
    p.setPen(toQColor(t.foreColor));
    const QRectF inside = r.adjusted(3, 2, -3, -2);
    const qreal lineStep = font.pixelSize();
    qreal y = inside.top();
    for (QString line : qs(t.text).split(QLatin1Char('\n'))) {
        if (y >= inside.bottom())
            break;
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (y + lineStep > r.top())
            drawTextIn(p, QRectF(inside.left(), y, inside.width(), lineStep), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextDontClip, line);
        y += lineStep;
    }
    p.restore();
}

void drawPictureBox(QPainter& p, const PictureBox& b, PictureStore& pictures)
{
    const QRectF r = pxRect(b.rect());
    p.save();
    p.setClipRect(r, Qt::IntersectClip);
    p.fillRect(r, toQColor(b.backColor));
    if (const QImage& image = pictures.image(b.picture); !image.isNull())
        p.drawImage(r.topLeft(), image);
    p.restore();
}

// Where a window's client area lies on the game's screen, and that screen's size, in pixels.
struct OnScreen {
    QPointF client;
    QSizeF screen;
};

// Qt's raster painter cuts a thin line a pixel beyond its device's edges before it steps along
// it, and where it cuts decides the steps. Here a line is cut the same way at the game screen's
// edges, so that a window painting on a larger device (the stage filling a larger screen) steps
// it as it steps on the game's screen, in a replay's snapshot. False when nothing is left.
bool cutAtScreenEdges(qreal& x1, qreal& y1, qreal& x2, qreal& y2, QSizeF screen)
{
    const qreal xmin = -1, ymin = -1, xmax = screen.width() + 1, ymax = screen.height() + 1;
    if (x1 < xmin) {
        if (x2 <= xmin)
            return false;
        y1 += (y2 - y1) / (x2 - x1) * (xmin - x1);
        x1 = xmin;
    } else if (x1 > xmax) {
        if (x2 >= xmax)
            return false;
        y1 += (y2 - y1) / (x2 - x1) * (xmax - x1);
        x1 = xmax;
    }
    if (x2 < xmin) {
        y2 += (y2 - y1) / (x2 - x1) * (xmin - x2);
        x2 = xmin;
    } else if (x2 > xmax) {
        y2 += (y2 - y1) / (x2 - x1) * (xmax - x2);
        x2 = xmax;
    }
    if (y1 < ymin) {
        if (y2 <= ymin)
            return false;
        x1 += (x2 - x1) / (y2 - y1) * (ymin - y1);
        y1 = ymin;
    } else if (y1 > ymax) {
        if (y2 >= ymax)
            return false;
        x1 += (x2 - x1) / (y2 - y1) * (ymax - y1);
        y1 = ymax;
    }
    if (y2 < ymin) {
        x2 += (x2 - x1) / (y2 - y1) * (ymin - y2);
        y2 = ymin;
    } else if (y2 > ymax) {
        x2 += (x2 - x1) / (y2 - y1) * (ymax - y2);
        y2 = ymax;
    }
    return true;
}

void drawLine(QPainter& p, const Line& l, const OnScreen& on)
{
    const int width = std::max(1, l.widthPx);
    p.setPen(QPen(toQColor(l.color), width));
    QPointF a(px(l.x1), px(l.y1));
    QPointF b(px(l.x2), px(l.y2));
    if (width == 1 && a != b) {
        // On the game screen's pixels, added up as the painter's translation adds them.
        a += on.client;
        b += on.client;
        if (!cutAtScreenEdges(a.rx(), a.ry(), b.rx(), b.ry(), on.screen))
            return;
        p.translate(-on.client);
    }
    p.drawLine(a, b);
}

void drawShape(QPainter& p, const Shape& s)
{
    const QRectF r = pxRect(s.rect());
    const float w = float(std::max(1, s.borderWidthPx));
    p.setPen(QPen(toQColor(s.borderColor), w));
    p.setBrush(s.filled ? QBrush(toQColor(s.fillColor)) : QBrush(Qt::NoBrush));
    p.drawRect(r.adjusted(w / 2, w / 2, -w / 2, -w / 2));
}

bool isVisible(const Control& c)
{
    if (auto* line = c.as<Line>())
        return line->visible;
    return c.visibleArea().width > 0 && c.visibleArea().height > 0;
}

void drawControl(QPainter& p, const Control& c, PictureStore& pictures, const Button* enterButton, const OnScreen& on)
{
    switch (c.kind()) {
    case ControlKind::Sprite: drawSprite(p, static_cast<const Sprite&>(c), pictures); break;
    case ControlKind::Label: drawLabel(p, static_cast<const Label&>(c)); break;
    case ControlKind::Button: drawButton(p, static_cast<const Button&>(c), &c == enterButton); break;
    case ControlKind::ChoiceList: drawChoiceList(p, static_cast<const ChoiceList&>(c)); break;
    case ControlKind::TextBox: drawTextBox(p, static_cast<const TextBox&>(c)); break;
    case ControlKind::PictureBox: drawPictureBox(p, static_cast<const PictureBox&>(c), pictures); break;
    case ControlKind::Line: drawLine(p, static_cast<const Line&>(c), on); break;
    case ControlKind::Shape: drawShape(p, static_cast<const Shape&>(c)); break;
    case ControlKind::Timer: break;
    }
}

// The dotted rectangle inside a desktop button or list that has the keyboard.
void drawFocusMark(QPainter& p, const Control& c)
{
    const Rect area = c.visibleArea();
    if (area.width <= 0 || area.height <= 0)
        return;
    p.save();
    p.setPen(QPen(Qt::black, 1, Qt::DotLine));
    p.setBrush(Qt::NoBrush);
    p.drawRect(pxRect(area).adjusted(3.5, 3.5, -4.5, -4.5));
    p.restore();
}

// Where a control may draw, in the client area's pixels: its area and a margin for a pen's
// half-width and antialiased edges. A text box's lines may run past its area: the whole client.
QRectF drawingArea(const Control& c, const QRectF& client)
{
    constexpr double kMargin = 3;
    if (const auto* line = c.as<Line>()) {
        const double reach = std::max(1, line->widthPx) + kMargin;
        return QRectF(QPointF(px(line->x1), px(line->y1)), QPointF(px(line->x2), px(line->y2)))
            .normalized()
            .adjusted(-reach, -reach, reach, reach);
    }
    if (c.kind() == ControlKind::TextBox)
        return client;
    return pxRect(c.visibleArea()).adjusted(-kMargin, -kMargin, kMargin, kMargin);
}

void drawClientArea(QPainter& p, const Scene& scene, PictureStore& pictures, const OnScreen& on, const QRegion* only)
{
    const QRectF client(0, 0, px(scene.clientWidth), px(scene.clientHeight));
    p.fillRect(client, toQColor(scene.backColor));
    if (const QImage& background = pictures.image(scene.picture); !background.isNull())
        p.drawImage(QPointF(0, 0), background);
    // Back to front: the surface first, then the top layer; within each, higher ranks first.
    std::vector<const Control*> order(scene.controls().begin(), scene.controls().end());
    std::stable_sort(order.begin(), order.end(), [](const Control* a, const Control* b) {
        if (a->onTopLayer() != b->onTopLayer())
            return b->onTopLayer();
        return a->drawRank() > b->drawRank();
    });
    const Button* enterButton = scene.enterButton();
    const auto outside = [&](const QRectF& area) { return only && !only->intersects(p.transform().mapRect(area).toAlignedRect()); };
    for (const Control* c : order) {
        if (!isVisible(*c))
            continue;
        const QRectF area = drawingArea(*c, client);
        markPart(p, area);
        if (outside(area))
            continue;
        // Each control starts from a clean pen and brush.
        p.save();
        drawControl(p, *c, pictures, enterButton, on);
        p.restore();
    }
    if (scene.keyboardMarked())
        if (const Control* focus = scene.keyboardControl()) {
            const QRectF area = drawingArea(*focus, client);
            markPart(p, area);
            if (!outside(area))
                drawFocusMark(p, *focus);
        }
}

} // namespace

QColor toQColor(Color color)
{
    if (color & kSystemColor)
        return systemColorByIndex(color & 0xffu);
    return QColor(int(color & 0xffu), int((color >> 8) & 0xffu), int((color >> 16) & 0xffu));
}

QFont toQFont(const Font& font)
{
    QFont f(qs(font.name));
    // Points at the desktop's 96 dots to the inch, in logical pixels, so layouts hold on any screen.
    f.setPixelSize(std::max(1, int(std::lround(font.size * 96.0f / 72.0f))));
    f.setBold(font.bold);
    return f;
}

void paintSceneWindow(QPainter& painter, const Scene& scene, PictureStore& pictures, const QRegion* only)
{
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    // The window's corner on the game's screen, at the whole pixel renderScreen places it at.
    OnScreen on{QPointF(double(std::lround(px(scene.left()))), double(std::lround(px(scene.top())))),
                QSizeF(px(scene.runtime().screenWidth()), px(scene.runtime().screenHeight()))};
    if (scene.windowState == WindowState::Maximized) {
        // A maximised window has no visible frame: its client area is the whole screen.
        painter.setClipRect(QRectF(0, 0, px(scene.width()), px(scene.height())));
        painter.fillRect(QRectF(0, 0, px(scene.width()), px(scene.height())), toQColor(scene.backColor));
    } else {
        drawFrame(painter, scene, pictures);
        const float frame = px(scene.frameThickness());
        const QPointF client(frame, frame + px(scene.titleHeight()));
        painter.translate(client);
        on.client += client;
        painter.setClipRect(QRectF(0, 0, px(scene.clientWidth), px(scene.clientHeight)));
    }
    drawClientArea(painter, scene, pictures, on, only);
    painter.restore();
}

QImage renderScreen(const Runtime& runtime, int widthPx, int heightPx, PictureStore& pictures)
{
    QImage screen(std::max(1, widthPx), std::max(1, heightPx), QImage::Format_RGB32);
    screen.fill(Qt::black);
    QPainter painter(&screen);
    for (const Scene* scene : runtime.scenes().shownBottomToTop()) {
        painter.save();
        // At the whole pixel the window is placed at on the screen, so lines step as they do there.
        painter.translate(double(std::lround(px(scene->left()))), double(std::lround(px(scene->top()))));
        paintSceneWindow(painter, *scene, pictures);
        painter.restore();
    }
    return screen;
}

} // namespace rt
