// SPDX-License-Identifier: GPL-3.0-or-later
// Figures drawn by code and shared between pictures: Tobi's portrait (dialogue face and
// splash), Tobi in kit with a ball (splash), the pictogram person (other speakers).
#pragma once

#include "Params.h"

#include <QImage>
#include <QPainter>

#include <functional>

// Tobi's look, read from tobi.txt: skin, hair, goatee, kit colours.
struct Look {
    QColor skin, skinShade, hair, goatee, eyes, shirt, shirtShade, bandWhite, bandRed, shorts, socks, boots;
    QColor outline, backdrop, backdropEdge;

    static Look read(const Params& params);
};

// Draws at `factor` times the size and scales down smoothly: clean edges on small pictures.
QImage supersampled(QSize size, int factor, const std::function<void(QPainter&)>& draw, bool opaque);

// Head and shoulders filling `box` (a square works best), on a soft backdrop.
void drawPortrait(QPainter& painter, const QRectF& box, const Look& look);

// Standing in kit, one boot on the ball; `box` is about 100 wide by 140 high in proportion.
void drawFootballer(QPainter& painter, const QRectF& box, const Look& look);

// A white person with raised arms on a blue square filling `box`.
void drawPictogram(QPainter& painter, const QRectF& box, const QColor& blue, const QColor& edge);
