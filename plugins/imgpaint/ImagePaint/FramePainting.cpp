#include "ImagePaint/FramePainting.h"

#include "Core/BandSchedule.h"
#include "ImagePaint/QImageConversion.h"
#include "Media/Toolkit/ImageToolkit.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

namespace NImage {

namespace {

// The tiles of the area that the reaches can change: each reach filled, and its outline stroked as wide as
// it says and a little more, on a picture of one pixel a tile. Antialiased, a pixel takes a part of a tile
// down to one in 255 of it; its outline widened by that share of a tile besides the two pixels
// antialiasing touches leaves out no tile a drawing reaches.
QImage reachedTiles(const std::vector<FramePainting::Reach>& reaches, const QRect& area, const QSize& grid,
                    const QSize& tile)
{
    QImage mask(grid, QImage::Format_Grayscale8);
    if (mask.isNull())
        return mask;
    mask.fill(0);
    QPainter painter(&mask);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(1.0 / tile.width(), 1.0 / tile.height());
    painter.translate(-QPointF(area.topLeft()));
    const double beyond = 4.0 + 2.0 * (std::max(tile.width(), tile.height()) / 255.0 + 1.0);
    for (const FramePainting::Reach& reach : reaches) {
        if (reach.path.isEmpty())
            continue;
        painter.setBrush(Qt::white);
        painter.setPen(QPen(Qt::white, std::max(reach.edgeWidth, 0.0) + beyond, Qt::SolidLine, Qt::SquareCap,
                            Qt::MiterJoin));
        painter.drawPath(reach.path);
    }
    return mask;
}

// The part of a strip's Qt image (of TileFormat, over the strip's pixels) that holds a tile.
QImage tileOf(uint16_t* strip, const QRect& stripRect, const QRect& tile)
{
    const qsizetype line = static_cast<qsizetype>(stripRect.width()) * 4 * sizeof(uint16_t);
    uint16_t* first = strip + 4 * (static_cast<std::size_t>(tile.top() - stripRect.top()) *
                                       static_cast<std::size_t>(stripRect.width()) +
                                   static_cast<std::size_t>(tile.left() - stripRect.left()));
    return QImage(reinterpret_cast<uchar*>(first), tile.width(), tile.height(), line, TileFormat);
}

} // namespace

bool FramePainting::paint(const NMedia::MImage::Shared& image, const QRect& area, const Paint& paint,
                          const std::vector<Reach>& reaches, int tileSide)
{
    const auto* pixels = image ? static_cast<const NMedia::ToolkitImage*>(image->getImage()) : nullptr;
    if (!pixels || pixels->is_empty() || pixels->depth() != 1 || pixels->spectrum() > 4 || tileSide < 1)
        return false;
    // In frame pixels: the frame, and the part of it the buffer holds.
    const QPoint place(static_cast<int>(image->getFrameX()), static_cast<int>(image->getFrameY()));
    const QRect held(place, QSize(pixels->width(), pixels->height()));
    const QRect inside = area & QRect(0, 0, static_cast<int>(image->getFrameWidth()),
                                      static_cast<int>(image->getFrameHeight()));
    if (inside.isEmpty() || !inside.intersects(held))
        return true;
    const QSize tileSize(tileSide, std::min(tileSide, StripRows));
    const QSize grid((inside.width() + tileSize.width() - 1) / tileSize.width(),
                     (inside.height() + tileSize.height() - 1) / tileSize.height());
    const QImage reached = reaches.empty() ? QImage() : reachedTiles(reaches, inside, grid, tileSize);
    if (!reaches.empty() && reached.isNull())
        return false;
    // The tiles of each strip that the drawing reaches, and the rectangle of the strip the painter holds;
    // of the tiles, those the buffer holds, cut to it.
    std::vector<std::vector<QRect>> tiles(static_cast<std::size_t>(grid.height()));
    std::vector<QRect> strips(static_cast<std::size_t>(grid.height()));
    for (int row = 0; row < grid.height(); ++row)
        for (int column = 0; column < grid.width(); ++column)
            if (reaches.empty() || reached.constScanLine(row)[column] != 0) {
                const QRect tile = QRect(QPoint(inside.left() + column * tileSize.width(),
                                                inside.top() + row * tileSize.height()),
                                         tileSize) &
                                   inside;
                strips[static_cast<std::size_t>(row)] |= tile;
                if (const QRect kept = tile & held; !kept.isEmpty())
                    tiles[static_cast<std::size_t>(row)].push_back(kept);
            }
    std::atomic<bool> made{true};
    // A strip is painted once, so that a path is laid out once a strip rather than once a tile; only its
    // reached tiles are filled from the image and written back. What lies between them in the strip holds
    // no pixel of the image, and nothing is drawn there. Each strip reads and writes its own pixels alone.
    const auto paintStrips = [&](int first, int last) {
        // Made once for the strips of the call and not cleared: the reached tiles are filled before they
        // are read, and what lies between them is never read.
        std::size_t words = 0;
        for (int row = first; row < last; ++row)
            if (!tiles[static_cast<std::size_t>(row)].empty()) {
                const QRect& stripRect = strips[static_cast<std::size_t>(row)];
                words = std::max(words, static_cast<std::size_t>(stripRect.width()) * stripRect.height() * 4);
            }
        if (words == 0)
            return;
        const std::unique_ptr<uint16_t[]> filledPixels(new (std::nothrow) uint16_t[words]);
        const std::unique_ptr<uint16_t[]> drawingPixels(new (std::nothrow) uint16_t[words]);
        if (!filledPixels || !drawingPixels) {
            made.store(false);
            return;
        }
        for (int row = first; row < last; ++row) {
            const auto& strip = tiles[static_cast<std::size_t>(row)];
            if (strip.empty())
                continue;
            const QRect& stripRect = strips[static_cast<std::size_t>(row)];
            for (const QRect& tile : strip) {
                QImage filled = tileOf(filledPixels.get(), stripRect, tile);
                QImage drawing = tileOf(drawingPixels.get(), stripRect, tile);
                if (!imageAreaToQImage(image, filled, tile.topLeft() - place)) {
                    made.store(false);
                    return;
                }
                for (int y = 0; y < tile.height(); ++y)
                    std::memcpy(drawing.scanLine(y), filled.constScanLine(y),
                                static_cast<std::size_t>(tile.width()) * 4 * sizeof(uint16_t));
            }
            {
                QImage drawing(reinterpret_cast<uchar*>(drawingPixels.get()), stripRect.width(),
                               stripRect.height(),
                               static_cast<qsizetype>(stripRect.width()) * 4 * sizeof(uint16_t), TileFormat);
                QPainter painter(&drawing);
                painter.translate(-QPointF(stripRect.topLeft()));
                paint(painter, stripRect);
            }
            for (const QRect& tile : strip) {
                const QImage filled = tileOf(filledPixels.get(), stripRect, tile);
                (void)qImageChangesIntoImage(tileOf(drawingPixels.get(), stripRect, tile), image,
                                             tile.topLeft() - place, &filled);
            }
        }
    };
    // A few strips a call, which share the call's pixels.
    const auto run = NCore::BandSchedule::pool().runBands(grid.height(), paintStrips, {}, 0,
                                                          NCore::BandSchedule::current().threads);
    return run.completed && made.load();
}

QPainterPath FramePainting::ownCopy(const QPainterPath& path)
{
    QPainterPath copy;
    copy.setFillRule(path.fillRule());
    copy.addPath(path);
    return copy;
}

} // namespace NImage
