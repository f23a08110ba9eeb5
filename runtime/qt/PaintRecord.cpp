// SPDX-License-Identifier: GPL-3.0-or-later
#include "runtime/qt/PaintRecord.h"

#include <QDataStream>
#include <QIODevice>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QRegion>

namespace rt {

namespace {

// Writes each call and each change of state to a stream. Pictures are written by identity (their
// cache key changes when their pixels do), not by content: a record stays a few kilobytes.
class RecordingEngine final : public QPaintEngine {
public:
    // The engine claims every feature so that QPainter hands each shape to it as it was asked for,
    // and does not first break it into simpler calls.
    explicit RecordingEngine(QDataStream& out) : QPaintEngine(AllFeatures), m_out(out) {}

    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    Type type() const override { return User; }

    // The bytes go out in a fixed order: tag, dirty flags, then each changed value in flag order.
    // Records are compared byte for byte, so the same state change must always give the same
    // bytes.
    void updateState(const QPaintEngineState& state) override
    {
        const DirtyFlags dirty = state.state();
        m_out << quint8('S') << quint32(dirty);
        if (dirty & DirtyPen)
            m_out << state.pen();
        if (dirty & DirtyBrush)
            m_out << state.brush();
        if (dirty & DirtyBrushOrigin)
            m_out << state.brushOrigin();
        if (dirty & DirtyBackground)
            m_out << state.backgroundBrush();
        if (dirty & DirtyBackgroundMode)
            m_out << qint32(state.backgroundMode());
        if (dirty & DirtyFont)
            m_out << state.font();
        if (dirty & DirtyTransform)
            m_out << state.transform();
        // Any change to the clip writes its operation and whether clipping is on, before the
        // region or path that changed.
        if (dirty & (DirtyClipRegion | DirtyClipPath | DirtyClipEnabled))
            m_out << qint32(state.clipOperation()) << state.isClipEnabled();
        if (dirty & DirtyClipRegion)
            m_out << state.clipRegion();
        if (dirty & DirtyClipPath)
            m_out << state.clipPath();
        if (dirty & DirtyHints)
            m_out << qint32(state.renderHints());
        if (dirty & DirtyCompositionMode)
            m_out << qint32(state.compositionMode());
        if (dirty & DirtyOpacity)
            m_out << state.opacity();
    }

    // Each kind of call starts with its own tag byte, with a lowercase letter for the integer
    // overload, so drawing the same shape through different overloads gives different records.
    void drawRects(const QRectF* rects, int count) override { write('R', rects, count); }
    void drawRects(const QRect* rects, int count) override { write('r', rects, count); }
    void drawLines(const QLineF* lines, int count) override { write('L', lines, count); }
    void drawLines(const QLine* lines, int count) override { write('l', lines, count); }
    void drawEllipse(const QRectF& r) override { m_out << quint8('E') << r; }
    void drawEllipse(const QRect& r) override { m_out << quint8('e') << r; }
    void drawPath(const QPainterPath& path) override { m_out << quint8('P') << path; }
    void drawPoints(const QPointF* points, int count) override { write('O', points, count); }
    void drawPoints(const QPoint* points, int count) override { write('o', points, count); }
    void drawPolygon(const QPointF* points, int count, PolygonDrawMode mode) override
    {
        m_out << quint8('G') << qint32(mode);
        write(points, count);
    }
    void drawPolygon(const QPoint* points, int count, PolygonDrawMode mode) override
    {
        m_out << quint8('g') << qint32(mode);
        write(points, count);
    }
    // The cache key stands for the pixels: a changed pixmap makes a different record without its
    // pixels ever being written.
    void drawPixmap(const QRectF& target, const QPixmap& pixmap, const QRectF& source) override
    {
        m_out << quint8('X') << target << pixmap.cacheKey() << source;
    }
    void drawTiledPixmap(const QRectF& target, const QPixmap& pixmap, const QPointF& offset) override
    {
        m_out << quint8('T') << target << pixmap.cacheKey() << offset;
    }
    void drawImage(const QRectF& target, const QImage& image, const QRectF& source,
                   Qt::ImageConversionFlags flags) override
    {
        m_out << quint8('I') << target << image.cacheKey() << source << qint32(flags);
    }
    void drawTextItem(const QPointF& at, const QTextItem& item) override
    {
        m_out << quint8('W') << at << item.text() << item.font() << qint32(item.renderFlags()) << item.width();
    }

    // The stream writes straight into the record's buffer, so its position is where the next
    // call's bytes will start. Everything written after this belongs to the new part.
    void markPart(const QRect& area) { m_parts.push_back({m_out.device()->pos(), area}); }
    std::vector<PaintRecord::Part> takeParts() { return std::move(m_parts); }

    // This is called directly, not through QPainter, so no state update reaches the engine first.
    // The painter's current font, pen, transform, clip and hints are therefore written with the
    // text itself.
    void drawText(const QPainter& painter, const QRectF& rect, int flags, const QString& text)
    {
        m_out << quint8('t') << rect << qint32(flags) << text << painter.font() << painter.pen()
              << painter.worldTransform() << painter.hasClipping() << qint32(painter.renderHints());
        // The scene painter clips to rectangles only, which their bounding rectangle names.
        if (painter.hasClipping())
            m_out << painter.clipBoundingRect();
    }

private:
    // No count is written, only the items one after another.
    template <class T> void write(const T* items, int count)
    {
        for (int i = 0; i < count; ++i)
            m_out << items[i];
    }
    template <class T> void write(char tag, const T* items, int count)
    {
        m_out << quint8(tag);
        write(items, count);
    }

    QDataStream& m_out;
    std::vector<PaintRecord::Part> m_parts;
};

// A device of a fixed size whose painter writes the record.
class RecordingDevice final : public QPaintDevice {
public:
    RecordingDevice(QSize size, QDataStream& out) : m_size(size), m_engine(out) {}
    ~RecordingDevice() override = default;
    QPaintEngine* paintEngine() const override { return &m_engine; }
    std::vector<PaintRecord::Part> takeParts() { return m_engine.takeParts(); }

protected:
    // Millimetres follow from 96 dpi. For example, a width of 960 px is 10 inches, so 960 * 254 /
    // 960 = 254 mm.
    int metric(PaintDeviceMetric metric) const override
    {
        // The same figures as a picture of this size at the desktop's usual 96 dots to the inch,
        // so text is laid out as the window lays it out.
        switch (metric) {
        case PdmWidth: return m_size.width();
        case PdmHeight: return m_size.height();
        case PdmWidthMM: return m_size.width() * 254 / 960;
        case PdmHeightMM: return m_size.height() * 254 / 960;
        case PdmNumColors: return 0x7fffffff;
        case PdmDepth: return 32;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY: return 96;
        case PdmDevicePixelRatio: return 1;
        case PdmDevicePixelRatioScaled: return int(devicePixelRatioFScale());
        }
        // Any metric not named above reads as 0.
        return 0;
    }

private:
    QSize m_size;
    // This is mutable because paintEngine() is const but must hand out a pointer QPainter can draw
    // through.
    mutable RecordingEngine m_engine;
};

} // namespace

namespace {

// This returns the engine only when the painter draws on a RecordingDevice. The cheap type check
// comes first, so dynamic_cast runs only for user-defined engines, and any other User engine gives
// null.
RecordingEngine* recordingEngine(QPainter& painter)
{
    auto* engine = painter.paintEngine();
    if (!engine || engine->type() != QPaintEngine::User)
        return nullptr;
    return dynamic_cast<RecordingEngine*>(engine);
}

// The bytes of part i of a record, up to the next part or the end.
QByteArrayView partBytes(const PaintRecord& record, std::size_t i)
{
    // Suppose the parts start at 10 and 40 and the record holds 100 bytes. Then part 0 is bytes 10
    // to 39 and part 1 is bytes 40 to 99.
    const qsizetype end = i + 1 < record.parts.size() ? record.parts[i + 1].start : record.calls.size();
    return QByteArrayView(record.calls).sliced(record.parts[i].start, end - record.parts[i].start);
}

} // namespace

// With null returned, the caller's own drawText still has to draw the text.
bool recordText(QPainter& painter, const QRectF& rect, int flags, const QString& text)
{
    RecordingEngine* recording = recordingEngine(painter);
    if (!recording)
        return false;
    recording->drawText(painter, rect, flags, text);
    return true;
}

// The area is mapped into device pixels and rounded outward to whole pixels, so it covers
// everything the part may touch.
void markPart(QPainter& painter, const QRectF& area)
{
    if (RecordingEngine* recording = recordingEngine(painter))
        recording->markPart(painter.transform().mapRect(area).toAlignedRect());
}

// The painter lives in its own scope so that painting has ended before the parts are taken. The
// stream writes into record.calls for the whole call.
PaintRecord recordPainting(QSize size, const std::function<void(QPainter&)>& paint)
{
    PaintRecord record;
    QDataStream out(&record.calls, QIODevice::WriteOnly);
    RecordingDevice device(size, out);
    {
        QPainter painter(&device);
        paint(painter);
    }
    record.parts = device.takeParts();
    return record;
}

// Equal bytes mean equal pixels, so nothing needs painting.
QRegion changedArea(const PaintRecord& before, const PaintRecord& after, const QRect& whole)
{
    if (before.calls == after.calls)
        return {};
    // The head is everything before the first mark, or the whole record when nothing was marked.
    const qsizetype head = after.parts.empty() ? after.calls.size() : after.parts.front().start;
    const qsizetype headBefore = before.parts.empty() ? before.calls.size() : before.parts.front().start;
    // A different number of parts or a different head may change anything, so all of whole is
    // returned.
    if (before.parts.size() != after.parts.size() || head != headBefore
        || QByteArrayView(before.calls).first(head) != QByteArrayView(after.calls).first(head))
        return whole;
    QRegion changed;
    // Parts are matched by position. For example, with three parts where only part 1 differs, the
    // result is part 1's area before joined with its area after.
    for (std::size_t i = 0; i < after.parts.size(); ++i)
        if (partBytes(before, i) != partBytes(after, i))
            changed += QRegion(before.parts[i].area) + after.parts[i].area;
    // Areas can reach past the window, so the result is cut to whole.
    return changed & whole;
}

} // namespace rt
