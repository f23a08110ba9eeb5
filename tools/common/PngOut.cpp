// SPDX-License-Identifier: GPL-3.0-or-later
// Deterministic PNG output for every picture generator.
#include "PngOut.h"

#include <QImageWriter>
#include <QSaveFile>

#include <cstring>
#include <stdexcept>

void savePng(const QImage& image, const std::string& path, std::optional<QPoint> hotspot)
{
    // Copy bare pixels into a fresh image so no text or colour-space entry rides along.
    const QImage::Format format = image.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32;
    const QImage source = image.convertToFormat(format);
    QImage out(source.size(), format);
    for (int y = 0; y < source.height(); ++y)
        std::memcpy(out.scanLine(y), source.constScanLine(y), std::size_t(source.bytesPerLine()));
    out.setDotsPerMeterX(2835);     // 72 dpi, the same in every file
    out.setDotsPerMeterY(2835);
    if (hotspot)
        out.setText(QStringLiteral("hotspot"), QStringLiteral("%1,%2").arg(hotspot->x()).arg(hotspot->y()));

    QSaveFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::WriteOnly))
        throw std::runtime_error(path + ": cannot write: " + file.errorString().toStdString());
    QImageWriter writer(&file, "png");
    writer.setCompression(100);   // Qt scales this 0..100 onto zlib's levels: smallest files
    if (!writer.write(out) || !file.commit())
        throw std::runtime_error(path + ": cannot write PNG: " + writer.errorString().toStdString());
}
