// SPDX-License-Identifier: GPL-3.0-or-later
// The dialogue box's pictures: its background gradient, Tobi's face and the pictogram
// that stands for every other speaker.
#include "Drawings.h"

#include "Figures.h"
#include "Params.h"

QImage drawDialogGradient(const std::string& sourceDir)
{
    const Params p = Params::load(sourceDir + "/dialog_gradient.txt");
    const QSize size(int(p.number("width")), int(p.number("height")));
    const QColor dark = p.colour("dark");
    const QColor light = p.colour("light");
    const double sheen = p.number("sheen");
    p.checkAllUsed();

    QImage image(size, QImage::Format_RGB32);
    QPainter painter(&image);
    // Dark blue at both ends, light blue in the middle.
    QLinearGradient across(0, 0, size.width(), 0);
    across.setColorAt(0.0, dark);
    across.setColorAt(0.5, light);
    across.setColorAt(1.0, dark);
    painter.fillRect(image.rect(), across);
    // A faint lighter sheen over the upper half, like glass.
    QLinearGradient down(0, 0, 0, size.height());
    down.setColorAt(0.0, QColor(255, 255, 255, int(255 * sheen)));
    down.setColorAt(0.45, QColor(255, 255, 255, 0));
    painter.fillRect(image.rect(), down);
    return image;
}

QImage drawTobiFace(const std::string& sourceDir)
{
    const Params look = Params::load(sourceDir + "/tobi.txt");
    const Look tobi = Look::read(look);
    look.checkAllUsed();
    return supersampled(QSize(52, 52), 4, [&](QPainter& painter) {
        drawPortrait(painter, QRectF(0, 0, 52, 52), tobi);
    }, true);
}

QImage drawPictogramPicture(const std::string& sourceDir)
{
    const Params p = Params::load(sourceDir + "/pictogram.txt");
    const QColor blue = p.colour("blue");
    const QColor edge = p.colour("edge");
    const double size = p.number("size");
    p.checkAllUsed();
    return supersampled(QSize(int(size), int(size)), 4, [&](QPainter& painter) {
        drawPictogram(painter, QRectF(0, 0, size, size), blue, edge);
    }, true);
}
