// SPDX-License-Identifier: GPL-3.0-or-later
// Pixel art as text: a palette of one-letter colours and a grid with one letter per pixel.
//
//   # comment
//   size 16 30            width and height in pixels
//   hotspot 3 1           optional: a cursor's hot spot, stored in the PNG
//   colour . transparent
//   colour K #101018      #rrggbb or #rrggbbaa
//   pixels
//   ....KKKK........      exactly `height` rows of exactly `width` letters
//
// Any mistake throws SourceError naming the file and line.
#pragma once

#include <QImage>
#include <QPoint>

#include <optional>
#include <string>

struct Grid {
    QImage image;                   // ARGB32, unpremultiplied
    std::optional<QPoint> hotspot;
};

Grid loadGrid(const std::string& path);

// Parses "#rrggbb", "#rrggbbaa" or "transparent"; nullopt when the word is none of them.
std::optional<QRgb> parseColour(const std::string& word);
