/*
 * Converts between widget pixels and curve coordinates with one linear scale per axis, fixed at
 * construction. The half width and the half height each stand for the extent, so toCurve and
 * toPixel undo each other as long as neither half nor the extent is zero. gridLines works wholly
 * in curve units and leaves the conversion to pixels to its caller.
 */
#include "Controls/SplineViewMapping.h"

#include <cmath>

// An odd side loses its half pixel: a width of 201 gives a half of 100. A distance of 127 gives an
// extent of 137.
SplineViewMapping::SplineViewMapping(int width, int height, double centreX, double centreY, double distance)
    : m_halfWidth(static_cast<int>(static_cast<float>(width) * 0.5f)),
      m_halfHeight(static_cast<int>(static_cast<float>(height) * 0.5f)), m_centreX(centreX),
      m_centreY(centreY), m_extent(distance + 10)
{
}

NCore::Point2D SplineViewMapping::toCurve(double px, double py) const
{
    NCore::Point2D point{m_centreX, m_centreY};
    // With half width 100, extent 137 and centre 127, pixel 0 gives -10 and pixel 200 gives 264.
    if (m_halfWidth > 0)
        point.x = (px - m_halfWidth) / m_halfWidth * m_extent + m_centreX;
    if (m_halfHeight > 0)
        point.y = -(py - m_halfHeight) / m_halfHeight * m_extent + m_centreY;
    return point;
}

NCore::Point2D SplineViewMapping::toPixel(const NCore::Point2D& point) const
{
    if (m_extent == 0)
        return {static_cast<double>(m_halfWidth), static_cast<double>(m_halfHeight)};
    return {(point.x - m_centreX) / m_extent * m_halfWidth + m_halfWidth,
            m_halfHeight - (point.y - m_centreY) / m_extent * m_halfHeight};
}

float SplineViewMapping::pickRadius() const
{
    // A twentieth of the extent: 137 gives 6.85.
    return static_cast<float>(m_extent * static_cast<double>(0.1f) * 0.5);
}

std::vector<SplineViewMapping::Segment> SplineViewMapping::gridLines(const NCore::Rectangle& rect) const
{
    std::vector<Segment> lines;
    const double left = rect.x;
    const double top = rect.y;
    const double right = rect.width;
    const double bottom = rect.height;
    const double dx = (right - left) / 10;
    const double dy = (top - bottom) / 10;
    // The negated comparisons also turn away NaN, which a test for dx <= 0 would let through.
    if (!(dx > 0) || !(dy > 0) || !std::isfinite(dx) || !std::isfinite(dy))
        return lines;
    // The upper and the left ends are those of the view (the curve y of pixel row 0, the curve x of pixel
    // column 1); the lower and the right ends those of the rectangle.
    const double yTop = m_centreY + m_extent;
    const double xLeft = toCurve(1, 0).x;
    for (int k = 1; k <= MaxGridLines && k * dy <= yTop; ++k)
        lines.push_back({{left, k * dy}, {right, k * dy}});
    for (int k = 1; k <= MaxGridLines && -k * dy >= bottom; ++k)
        lines.push_back({{left, -k * dy}, {right, -k * dy}});
    // A rectangle from 0 to 400 has dx 40 and gets verticals at 40, 80 and so on up to 400.
    for (int k = 1; k <= MaxGridLines && k * dx <= right; ++k)
        lines.push_back({{k * dx, bottom}, {k * dx, top}});
    for (int k = 1; k <= MaxGridLines && -k * dx >= xLeft; ++k)
        lines.push_back({{-k * dx, bottom}, {-k * dx, top}});
    return lines;
}
