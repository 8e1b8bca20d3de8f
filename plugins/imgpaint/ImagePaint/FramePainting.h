#pragma once

#include "Media/MImage.h"

#include <QPainter>
#include <QRect>

#include <functional>

namespace NImage {

// Paints with Qt on an image buffer without taking its precision: the part of the buffer a drawing can
// change is painted a tile at a time on deep Qt images filled from the buffer, whose changed pixels are
// written back. A pixel that nothing is drawn on keeps every value it holds; one that is drawn on is
// blended in floats with what lay there, by the painter's own composition. The tiles are painted on the
// program's pool, so the drawing may run on several threads at once, each with its own painter.
class FramePainting
{
public:
    // The side of the square tiles: a deep tile of it takes a megabyte.
    static constexpr int TileSide = 256;

    // Draws on the painter of one tile, whose origin is the buffer's top-left pixel and whose unit is the
    // buffer's pixel; tile is the part of the buffer the painter holds, for a drawing that can skip what
    // lies elsewhere. The painter starts as a new one does (no render hints, source-over).
    using Paint = std::function<void(QPainter& painter, const QRect& tile)>;
    // Whether the drawing can change a pixel of the rectangle (buffer pixels).
    using Reaches = std::function<bool(const QRect& tile)>;

    // Paints the area (buffer pixels, held to the buffer) in tiles of the side; only the tiles that
    // reaches (when given) answers true for are painted. False when the buffer has no pixels, more than one
    // slice or more than four channels, or a tile could not be made: the tiles painted before it keep
    // what was drawn on them.
    [[nodiscard]] static bool paint(const NMedia::MImage::Shared& image, const QRect& area,
                                    const Paint& paint, const Reaches& reaches = {}, int tileSide = TileSide);
};

} // namespace NImage
