#pragma once

#include <QPainterPath>
#include <QSizeF>

namespace NImage {

// Closed outlines of the regular shapes, each stretched to exactly the size given with its bounding box at
// the origin, as the masks and borders fill and stroke them.
class ShapePaths
{
public:
    // Three corners give a triangle with its apex up, four an axis-parallel square, more a regular polygon.
    // Fewer than three corners, or an empty size, give an empty path.
    static QPainterPath makePolygonPath(const QSizeF& size, int pointCount);
    // 2 x pointCount corners at the angles 0, pi / n, 2 pi / n ..., alternating between radiusPercent of
    // the outer radius (the first corner) and the outer radius.
    static QPainterPath makeStarPath(const QSizeF& size, int pointCount, double radiusPercent);
    // The path moved and scaled so that its bounding box is exactly the size at the origin; empty when
    // either the path or the size has no extent in one direction.
    static QPainterPath stretchToSize(const QPainterPath& path, const QSizeF& size);
};

} // namespace NImage
