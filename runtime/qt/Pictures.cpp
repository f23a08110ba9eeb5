// SPDX-License-Identifier: GPL-3.0-or-later
// Loads pictures from the compiled-in resources and caches them for the whole run.
#include "runtime/qt/Pictures.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QString>

#include <algorithm>
#include <chrono>
#include <map>

namespace rt {

namespace {

QString resourcePath(const std::string& name) { return QStringLiteral(":/pictures/%1.png").arg(QString::fromStdString(name)); }

bool isOpaque(const QImage& argb)
{
    for (int y = 0; y < argb.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        if (!std::all_of(line, line + argb.width(), [](QRgb pixel) { return qAlpha(pixel) == 255; }))
            return false;
    }
    return true;
}

// A picture as the painter draws it fastest; a null image when there is none.
QImage decode(const QString& path)
{
    // Named as PNG: Qt then asks no other image plugin whether the file is theirs.
    QImage image;
    image.load(path, "PNG");
    if (image.isNull())
        return image;
    // An opaque picture (a scene's background) is copied onto the window, not blended: at 64
    // frames a second that is most of what a frame costs.
    image = image.convertToFormat(QImage::Format_ARGB32);
    return image.convertToFormat(isOpaque(image) ? QImage::Format_RGB32 : QImage::Format_ARGB32_Premultiplied);
}

} // namespace

std::optional<PixelSize> PictureStore::size(const std::string& name)
{
    auto found = m_sizes.find(name);
    if (found != m_sizes.end())
        return found->second;
    std::optional<PixelSize> size;
    QImageReader reader(resourcePath(name), "PNG");
    if (const QSize s = reader.size(); s.isValid())
        size = PixelSize{s.width(), s.height()};
    m_sizes.emplace(name, size);
    return size;
}

const QImage& PictureStore::image(const std::string& name)
{
    takeDecoded();
    auto found = m_images.find(name);
    if (found == m_images.end())
        found = m_images.emplace(name, name.empty() ? QImage() : decode(resourcePath(name))).first;
    return found->second;
}

QIcon PictureStore::icon(const std::string& name)
{
    constexpr int kLargestIconPx = 256;
    QIcon icon;
    const QImage base = image(name);
    if (base.isNull())
        return icon;
    for (const char* drawnSize : {"16", "24", "48"})
        if (const QImage& drawn = image(name + drawnSize); !drawn.isNull())
            icon.addPixmap(QPixmap::fromImage(drawn));
    icon.addPixmap(QPixmap::fromImage(base));
    for (int factor = 2; base.width() * factor <= kLargestIconPx; factor *= 2)
        icon.addPixmap(QPixmap::fromImage(base.scaled(base.size() * factor, Qt::IgnoreAspectRatio, Qt::FastTransformation)));
    return icon;
}

void PictureStore::decodeAllInBackground()
{
    m_decoding = std::async(std::launch::async, [] {
        std::map<std::string, QImage> decoded;
        const QDir folder(QStringLiteral(":/pictures"));
        for (const QString& file : folder.entryList({QStringLiteral("*.png")}, QDir::Files))
            decoded.emplace(QFileInfo(file).completeBaseName().toStdString(), decode(folder.filePath(file)));
        return decoded;
    });
}

void PictureStore::takeDecoded()
{
    using namespace std::chrono_literals;
    if (!m_decoding.valid() || m_decoding.wait_for(0s) != std::future_status::ready)
        return;
    // Pictures decoded here meanwhile stay as they are: the same picture either way.
    m_images.merge(m_decoding.get());
}

std::optional<QCursor> PictureStore::cursor(const std::string& name) const
{
    if (name.empty())
        return std::nullopt;
    const QImage image(resourcePath(name), "PNG");
    if (image.isNull())
        return std::nullopt;
    int hotX = 0;
    int hotY = 0;
    const QStringList hotspot = image.text(QStringLiteral("hotspot")).split(QLatin1Char(','));
    if (hotspot.size() == 2) {
        hotX = hotspot[0].trimmed().toInt();
        hotY = hotspot[1].trimmed().toInt();
    }
    return QCursor(QPixmap::fromImage(image), hotX, hotY);
}

} // namespace rt
