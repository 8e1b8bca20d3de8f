#pragma once

#include "Core/ValueTypes.h"

#include <vector>

// The geometry of the spline editor's view: a square of curve coordinates, centre ± D on both axes with
// D = distance + 10, stretched over the widget whatever its shape; curve y grows upwards. It is the picture
// an orthographic camera at the distance above the plane of the curves would give.
class SplineViewMapping
{
public:
    struct Segment
    {
        NCore::Point2D from;
        NCore::Point2D to;
    };

    // No loop of the grid draws more lines than this, however small the grid step is against the view.
    static constexpr int MaxGridLines = 1000;

    SplineViewMapping(int width, int height, double centreX, double centreY, double distance);

    double extent() const { return m_extent; }
    int halfWidth() const { return m_halfWidth; }
    int halfHeight() const { return m_halfHeight; }

    // The curve point under a pixel; a view without width or height maps every pixel onto the centre.
    NCore::Point2D toCurve(double px, double py) const;
    NCore::Point2D toPixel(const NCore::Point2D& point) const;
    // Half the side of the square around a knot inside which a press picks it, in curve units.
    float pickRadius() const;

    // The grid lines for a rectangle (left, top, right, bottom as x, y, width, height; top above bottom):
    // multiples of a tenth of its width and height counted from 0, none at 0 itself. A rectangle without
    // width or height, or inverted, has none.
    std::vector<Segment> gridLines(const NCore::Rectangle& rect) const;

private:
    int m_halfWidth = 0;
    int m_halfHeight = 0;
    double m_centreX = 0;
    double m_centreY = 0;
    double m_extent = 10;
};
