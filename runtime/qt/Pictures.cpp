// SPDX-License-Identifier: GPL-3.0-or-later
// Loads pictures from the compiled-in resources: those the game may draw soon are kept decoded.
#include "runtime/qt/Pictures.h"

#include <QImage>
#include <QIconEngine>
#include <QImageReader>
#include <QPainter>
#include <QPixmap>
#include <QString>

#include <algorithm>
#include <sys/resource.h>
#include <unistd.h>
#include <chrono>
#include <map>

namespace rt {

namespace {

constexpr int kDecodeNiceness = 10;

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
    // frames a second that is most of what a frame costs. Converted in place: no second copy.
    image.convertTo(QImage::Format_ARGB32);
    image.convertTo(isOpaque(image) ? QImage::Format_RGB32 : QImage::Format_ARGB32_Premultiplied);
    return image;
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

namespace {

// An icon of pixel art in the sizes a desktop asks for: the sizes drawn by hand as they are, and
// the base picture grown by whole factors with nearest-neighbour, made only when asked for, so
// the large sizes are not held in memory for the whole run.
class PixelArtIconEngine final : public QIconEngine {
public:
    PixelArtIconEngine(QImage base, std::map<int, QImage> drawn) : m_base(std::move(base)), m_drawn(std::move(drawn)) {}

    // Qt sends every size with each new top-level window, twice: up to 128 px that is 4 ms less
    // than up to 256 px on the story's way. Larger views take the installed icon theme's 256 px.
    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override
    {
        constexpr int kLargestIconPx = 128;
        QList<QSize> sizes;
        for (const auto& [side, image] : m_drawn)
            sizes.push_back(image.size());
        for (int factor = 2; m_base.width() * factor <= kLargestIconPx; factor *= 2)
            sizes.push_back(m_base.size() * factor);
        return sizes;
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode, QIcon::State) override { return QPixmap::fromImage(imageFor(size)); }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        painter->drawPixmap(rect, pixmap(rect.size(), mode, state));
    }

    QIconEngine* clone() const override { return new PixelArtIconEngine(m_base, m_drawn); }

private:
    // The picture drawn at the size, else the base grown by the largest whole factor that fits
    // (at least the base), then brought to the size asked for without smoothing.
    QImage imageFor(const QSize& size) const
    {
        if (const auto drawn = m_drawn.find(size.width()); drawn != m_drawn.end() && drawn->second.size() == size)
            return drawn->second;
        const int factor = std::max(1, std::min(size.width() / m_base.width(), size.height() / m_base.height()));
        const QImage grown = m_base.scaled(m_base.size() * factor, Qt::IgnoreAspectRatio, Qt::FastTransformation);
        return grown.size() == size ? grown : grown.scaled(size, Qt::KeepAspectRatio, Qt::FastTransformation);
    }

    QImage m_base;
    std::map<int, QImage> m_drawn;  // by width, the base among them
};

} // namespace

QIcon PictureStore::icon(const std::string& name)
{
    const QImage base = image(name);
    if (base.isNull())
        return {};
    std::map<int, QImage> drawn{{base.width(), base}};
    for (const char* drawnSize : {"16", "24", "48"})
        if (const QImage& picture = image(name + drawnSize); !picture.isNull())
            drawn.emplace(picture.width(), picture);
    return QIcon(new PixelArtIconEngine(base, std::move(drawn)));
}

void PictureStore::decodeAhead(const std::set<std::string>& names)
{
    takeDecoded();
    std::vector<std::string> missing;
    for (const std::string& name : names)
        if (!m_images.contains(name) && !m_onTheirWay.contains(name))
            missing.push_back(name);
    if (missing.empty())
        return;
    m_onTheirWay.insert(missing.begin(), missing.end());
    m_decoding.push_back(std::async(std::launch::async, [missing] {
        // Below the game's own thread: a frame or a tick that needs the CPU meanwhile comes first.
        setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), kDecodeNiceness);
        Decoded decoded;
        for (const std::string& name : missing)
            decoded.emplace(name, decode(resourcePath(name)));
        return decoded;
    }));
}

void PictureStore::keepOnly(const std::set<std::string>& names)
{
    takeDecoded();
    std::erase_if(m_images, [&](const auto& entry) { return !names.contains(entry.first); });
    m_kept = names;
}

std::size_t PictureStore::decodedCount()
{
    takeDecoded();
    return m_images.size();
}

void PictureStore::takeDecoded()
{
    using namespace std::chrono_literals;
    std::erase_if(m_decoding, [this](std::future<Decoded>& decoding) {
        if (decoding.wait_for(0s) != std::future_status::ready)
            return false;
        for (auto& [name, image] : decoding.get()) {
            m_onTheirWay.erase(name);
            // A picture decoded here meanwhile stays as it is: the same picture either way.
            if (!m_kept || m_kept->contains(name))
                m_images.emplace(name, std::move(image));
        }
        return true;
    });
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
