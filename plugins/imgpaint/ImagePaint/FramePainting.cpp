#include "ImagePaint/FramePainting.h"

#include "Core/BandSchedule.h"
#include "ImagePaint/QImageConversion.h"
#include "Media/ImageToolkit.h"

#include <atomic>

namespace NImage {

bool FramePainting::paint(const NMedia::MImage::Shared& image, const QRect& area, const Paint& paint,
                          const Reaches& reaches, int tileSide)
{
    const auto* pixels = image ? static_cast<const NMedia::ToolkitImage*>(image->getImage()) : nullptr;
    if (!pixels || pixels->is_empty() || pixels->depth() != 1 || pixels->spectrum() > 4 || tileSide < 1)
        return false;
    const QRect inside = area & QRect(0, 0, pixels->width(), pixels->height());
    if (inside.isEmpty())
        return true;
    const int columns = (inside.width() + tileSide - 1) / tileSide;
    const int rows = (inside.height() + tileSide - 1) / tileSide;
    std::atomic<bool> made{true};
    // Each tile reads and writes its own pixels alone.
    const auto paintRows = [&](int first, int last) {
        for (int row = first; row < last; ++row)
            for (int column = 0; column < columns; ++column) {
                const QRect tile = QRect(inside.left() + column * tileSide, inside.top() + row * tileSide,
                                         tileSide, tileSide) &
                                   inside;
                if (reaches && !reaches(tile))
                    continue;
                QImage drawing(tile.size(), DeepFormat);
                if (drawing.isNull() || !imageAreaToQImage(image, drawing, tile.topLeft())) {
                    made.store(false);
                    return;
                }
                {
                    QPainter painter(&drawing);
                    painter.translate(-QPointF(tile.topLeft()));
                    paint(painter, tile);
                }
                (void)qImageChangesIntoImage(drawing, image, tile.topLeft());
            }
    };
    const auto run =
        NCore::BandSchedule::pool().runBands(rows, paintRows, {}, 1, NCore::BandSchedule::current().threads);
    return run.completed && made.load();
}

} // namespace NImage
