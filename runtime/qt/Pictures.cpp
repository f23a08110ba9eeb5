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

std::optional<PixelSize> pictureSize(const std::string& name)
{
    static std::map<std::string, std::optional<PixelSize>> sizes;
    auto found = sizes.find(name);
    if (found != sizes.end())
        return found->second;
    std::optional<PixelSize> size;
    QImageReader reader(resourcePath(name));
    if (const QSize s = reader.size(); s.isValid())
        size = PixelSize{s.width(), s.height()};
    sizes.emplace(name, size);
    return size;
}

const QImage& pictureImage(const std::string& name)
{
    // Plain images, not pixmaps: they need no display and outlive the application object safely.
    static std::map<std::string, QImage> images;
    auto found = images.find(name);
    if (found == images.end()) {
        QImage image;
        if (!name.empty())
            image.load(resourcePath(name));
        if (!image.isNull())
            image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        found = images.emplace(name, std::move(image)).first;
    }
    return found->second;
}

std::optional<QCursor> pictureCursor(const std::string& name)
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
