// SPDX-License-Identifier: GPL-3.0-or-later
// Loads pictures from the compiled-in resources and caches them for the whole run.
#include "runtime/qt/Pictures.h"

#include <QImage>
#include <QImageReader>
#include <QString>

#include <map>

namespace rt {

namespace {

QString resourcePath(const std::string& name) { return QStringLiteral(":/pictures/%1.png").arg(QString::fromStdString(name)); }

} // namespace

std::optional<PixelSize> PictureStore::size(const std::string& name)
{
    auto found = m_sizes.find(name);
    if (found != m_sizes.end())
        return found->second;
    std::optional<PixelSize> size;
    QImageReader reader(resourcePath(name));
    if (const QSize s = reader.size(); s.isValid())
        size = PixelSize{s.width(), s.height()};
    m_sizes.emplace(name, size);
    return size;
}

const QImage& PictureStore::image(const std::string& name)
{
    auto found = m_images.find(name);
    if (found == m_images.end()) {
        QImage image;
        if (!name.empty())
            image.load(resourcePath(name));
        if (!image.isNull())
            image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        found = m_images.emplace(name, std::move(image)).first;
    }
    return found->second;
}

std::optional<QCursor> PictureStore::cursor(const std::string& name) const
{
    if (name.empty())
        return std::nullopt;
    const QImage image(resourcePath(name));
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
