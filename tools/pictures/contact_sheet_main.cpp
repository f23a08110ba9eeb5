// SPDX-License-Identifier: GPL-3.0-or-later
// tobi-contact-sheet: lays every picture out at twice its size on a checkerboard (so
// transparency shows), each labelled with its name and size, for checking them at a glance.
//   tobi-contact-sheet OUT.png PICTURE.png...
#include "OffscreenApp.h"
#include "PngOut.h"

#include <QFileInfo>
#include <QImage>
#include <QPainter>

#include <cstdio>
#include <exception>
#include <vector>

namespace {

constexpr int kScale = 2;
constexpr int kMargin = 12;
constexpr int kLabel = 18;
constexpr int kSheetWidth = 1620;     // the widest background fits at 2x

struct Cell {
    QString name;
    QImage image;
    QRect box;      // where the enlarged picture goes
};

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: tobi-contact-sheet OUT.png PICTURE.png...\n");
        return 2;
    }
    const auto app = startOffscreenApp(argv[0]);

    // Flow layout: left to right, wrapping to a new row when the sheet is full.
    std::vector<Cell> cells;
    int x = kMargin, y = kMargin, rowHeight = 0;
    for (int i = 2; i < argc; ++i) {
        QImage image(QString::fromLocal8Bit(argv[i]));
        if (image.isNull()) {
            std::fprintf(stderr, "%s: cannot read picture\n", argv[i]);
            return 1;
        }
        const QSize big = image.size() * kScale;
        const int cellWidth = std::max(big.width(), 150);
        if (x + cellWidth > kSheetWidth - kMargin && x > kMargin) {
            x = kMargin;
            y += rowHeight + kMargin;
            rowHeight = 0;
        }
        cells.push_back({QFileInfo(QString::fromLocal8Bit(argv[i])).completeBaseName(), image,
                         QRect(QPoint(x, y + kLabel), big)});
        x += cellWidth + kMargin;
        rowHeight = std::max(rowHeight, kLabel + big.height());
    }
    QImage sheet(kSheetWidth, y + rowHeight + kMargin, QImage::Format_RGB32);
    sheet.fill(QColor(58, 62, 70));
    QPainter painter(&sheet);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(12);
    painter.setFont(font);
    for (const Cell& cell : cells) {
        // Checkerboard of 8-pixel squares behind the picture.
        for (int cy = 0; cy < cell.box.height(); cy += 8)
            for (int cx = 0; cx < cell.box.width(); cx += 8) {
                const bool light = ((cx / 8) + (cy / 8)) % 2 == 0;
                painter.fillRect(QRect(cell.box.left() + cx, cell.box.top() + cy, std::min(8, cell.box.width() - cx),
                                       std::min(8, cell.box.height() - cy)),
                                 light ? QColor(204, 204, 204) : QColor(150, 150, 150));
            }
        painter.drawImage(cell.box, cell.image);   // no smoothing: pixels stay square
        painter.setPen(QColor(240, 240, 240));
        painter.drawText(QRect(cell.box.left(), cell.box.top() - kLabel, 400, kLabel - 3), Qt::AlignLeft | Qt::AlignBottom,
                         QStringLiteral("%1  %2x%3").arg(cell.name).arg(cell.image.width()).arg(cell.image.height()));
    }
    painter.end();
    try {
        savePng(sheet, argv[1]);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    return 0;
}
