// SPDX-License-Identifier: GPL-3.0-or-later
// The splash picture: the title "Tobi Game" in large blue letters beside Tobi's portrait, a
// small pixel-art Tobi at the top right, Tobi in kit with a ball at the bottom right, blue
// stripes at the top left and across the middle, and a block of small credit text.
#include "Drawings.h"

#include "Figures.h"
#include "Grid.h"
#include "Params.h"
#include "SourceError.h"
#include "TextSource.h"

#include <QPainterPath>

QImage drawSplash(const std::string& sourceDir)
{
    const Params p = Params::load(sourceDir + "/splash.txt");
    const Params lookParams = Params::load(sourceDir + "/tobi.txt");
    const Look look = Look::read(lookParams);
    lookParams.checkAllUsed();
    const QSize size(int(p.number("width")), int(p.number("height")));
    const QColor blue = p.colour("blue");

    QImage canvas = supersampled(size, 2, [&](QPainter& painter) {
        QLinearGradient paper(0, 0, 0, size.height());
        paper.setColorAt(0, p.colour("paper.top"));
        paper.setColorAt(1, p.colour("paper.bottom"));
        painter.fillRect(QRectF(0, 0, size.width(), size.height()), paper);

        // Stripes at the top left: each shorter than the one above, like speed lines.
        const auto top = p.numbers("stripes.top", 5);   // x, y, first length, height, count
        for (int i = 0; i < int(top[4]); ++i) {
            const double length = top[2] * (1.0 - 0.16 * i);
            painter.fillRect(QRectF(top[0], top[1] + i * top[3] * 2, length, top[3]), blue);
        }
        // Stripes across the middle: a broad band between two thin ones.
        const auto middle = p.numbers("stripes.middle", 0);  // y height pairs
        for (std::size_t i = 0; i + 1 < middle.size(); i += 2)
            painter.fillRect(QRectF(0, middle[i], size.width(), middle[i + 1]), blue);

        // Portrait in a white frame with a soft shadow.
        const QRectF portrait = p.rect("portrait");
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0, 0, 40, 50));
        painter.drawRoundedRect(portrait.translated(3, 3).adjusted(-4, -4, 4, 4), 4, 4);
        painter.setBrush(Qt::white);
        painter.setPen(QPen(blue.darker(130), 1.0));
        painter.drawRoundedRect(portrait.adjusted(-4, -4, 4, 4), 4, 4);
        drawPortrait(painter, portrait, look);

        // Tobi in kit, standing on the middle stripes' line with his boot on the ball.
        drawFootballer(painter, p.rect("footballer"), look);

        // Title: each word on its own line, with a darker blue drop and a white rim.
        QFont font(p.text("title.font"));
        font.setWeight(QFont::Black);
        font.setPixelSize(int(p.number("title.size")));
        const auto titleAt = p.points("title.lines");
        const QStringList words = p.text("title").split(QLatin1Char(' '));
        for (int i = 0; i < words.size() && i < int(titleAt.size()); ++i) {
            QPainterPath text;
            text.addText(titleAt[std::size_t(i)], font, words[i]);
            painter.setPen(Qt::NoPen);
            painter.setBrush(blue.darker(190));
            painter.drawPath(text.translated(3, 3));
            painter.setPen(QPen(Qt::white, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            painter.setBrush(Qt::NoBrush);
            painter.drawPath(text);
            QLinearGradient ink(0, titleAt[std::size_t(i)].y() - font.pixelSize() * 0.75, 0, titleAt[std::size_t(i)].y());
            ink.setColorAt(0, blue.lighter(135));
            ink.setColorAt(1, blue);
            painter.setPen(Qt::NoPen);
            painter.setBrush(ink);
            painter.drawPath(text);
        }
    }, true);

    QPainter painter(&canvas);
    // The small pixel-art figure, enlarged without smoothing so it stays crisp.
    const Grid figure = loadGrid(sourceDir + "/" + p.text("figure.grid").toStdString());
    const QPointF figureAt = p.point("figure.at");
    const int scale = int(p.number("figure.scale"));
    painter.drawImage(QRectF(figureAt, QSizeF(figure.image.size() * scale)), figure.image);

    // Credits: small text drawn at full resolution so it stays sharp.
    const QRectF credits = p.rect("credits.box");
    QFont small(p.text("credits.font"));
    small.setPixelSize(int(p.number("credits.size")));
    painter.setFont(small);
    painter.setPen(p.colour("credits.colour"));
    const TextSource lines = TextSource::load(sourceDir + "/" + p.text("credits.text").toStdString());
    double y = credits.top();
    const double lineHeight = p.number("credits.spacing");
    for (const SourceLine& line : lines.lines) {
        if (y + lineHeight > credits.bottom() + 0.5)
            throw SourceError(lines.file, line.number, "the credits do not fit in credits.box");
        const QString text = QString::fromStdString(line.text);
        QFont lineFont = small;
        lineFont.setBold(text.endsWith(QLatin1Char(':')));
        painter.setFont(lineFont);
        painter.drawText(QRectF(credits.left(), y, credits.width(), lineHeight), Qt::AlignLeft | Qt::AlignVCenter, text);
        y += lineHeight;
    }
    p.checkAllUsed();
    return canvas;
}
