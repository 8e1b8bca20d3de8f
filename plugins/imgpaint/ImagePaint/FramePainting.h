#pragma once

#include "Media/MImage.h"

#include <QPainter>
#include <QPainterPath>
#include <QRect>

#include <functional>
#include <vector>

namespace NImage {

// Paints with Qt on an image buffer without taking its precision: the part of the buffer a drawing can
// change is painted a strip at a time on 16-bit Qt images (TileFormat) filled from the buffer, whose
// changed pixels are written back. A pixel that nothing is drawn on keeps every value it holds; one that is
// drawn on is blended with what lay there in 16 bits, by the painter's own composition. The strips are
// painted on the program's pool, so the drawing runs on several threads at once, each with its own
// painter: Qt's painter paths keep caches that drawing and measuring them fill, so each call draws its own
// copy (ownCopy) of a path the calls share.
class FramePainting
{
public:
    // The width of the tiles, and their height at most: a tile is the part of the buffer that a drawing
    // either reaches or leaves, and a strip (a row of tiles) is painted at once.
    static constexpr int TileSide = 256;
    static constexpr int StripRows = 32;

    // Draws on the painter of one strip, whose origin is the frame's top-left pixel and whose unit is the
    // frame's pixel (a buffer that is no part of a larger frame is a frame of its own); strip is the part of
    // the frame the painter holds, for a drawing that can skip what lies elsewhere. The painter starts as a
    // new one does (no render hints, source-over).
    using Paint = std::function<void(QPainter& painter, const QRect& strip)>;
    // Where a drawing can change pixels (frame pixels): inside the path, and within half the edge width of
    // its outline (a pen's width), with the pixels that antialiasing touches beyond.
    struct Reach
    {
        QPainterPath path;
        double edgeWidth = 0.0;
    };

    // Paints the area (frame pixels, held to the frame) in tiles as wide as the side and at most StripRows
    // high; with reaches, only the tiles they reach are painted. A buffer that is a part of a frame gets the
    // pixels the whole frame's buffer gets there: each strip that holds any of its pixels is painted as the
    // whole frame's is, over the same pixels of the frame (Qt's painting of a path depends on where the
    // device it paints on lies: the same path on a device moved or cut otherwise may cover an edge pixel
    // otherwise), and only the buffer's pixels are taken into it and back. False when the buffer has no
    // pixels, more than one slice or more than four channels, or a strip could not be made: the strips
    // painted before it keep what was drawn on them.
    [[nodiscard]] static bool paint(const NMedia::MImage::Shared& image, const QRect& area,
                                    const Paint& paint, const std::vector<Reach>& reaches = {},
                                    int tileSide = TileSide);
    // A copy of the path that shares nothing with it, for one call's drawing.
    static QPainterPath ownCopy(const QPainterPath& path);
};

} // namespace NImage
