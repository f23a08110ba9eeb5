// SPDX-License-Identifier: GPL-3.0-or-later
// Writes pictures as PNG files that depend on nothing but their pixels: no time stamp, no
// software tag, fixed resolution; the only text entry is a cursor's "hotspot" ("x,y").
#pragma once

#include <QImage>
#include <QPoint>

#include <optional>
#include <string>

// Opaque images are stored without an alpha channel. Throws std::runtime_error on failure.
void savePng(const QImage& image, const std::string& path, std::optional<QPoint> hotspot = std::nullopt);
