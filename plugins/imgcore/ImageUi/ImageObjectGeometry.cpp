/*
 * Does the arithmetic for dragging an image object's handles: which handle a point hits, the angle
 * the pointer names, and the rectangle a resize or rotation leaves. The functions keep no state
 * and work on plain numbers. Angles are in degrees and y grows downward, so a positive turn is
 * clockwise on screen. toObjectAxes turns a pointer movement into the object's own axes, the form
 * in which resize expects its delta.
 */
#include "ImageUi/ImageObjectGeometry.h"

#include <cmath>

namespace NImage {

namespace {
constexpr double GeometryPi = 3.14159265358979323846;
// Closer than this to the centre the pointer names no direction.
constexpr double CentreTolerance = 1e-9;
} // namespace

int32_t ImageObjectGeometry::normalizeAngle(double degrees)
{
    if (!std::isfinite(degrees))
        return 0;
    // Far outside one turn the remainder is taken first, so that the conversion to an integer is defined.
    double whole = std::trunc(std::fmod(degrees, 360.0 * 1024.0));
    // The divisor above is a whole number of turns, so the remainder names the same direction, and
    // at 368640 it fits an int32_t.
    auto n = static_cast<int32_t>(whole);
    if (n < 0)
        n += 360;
    return n % 360;
}

// Dividing by the zoom keeps the handle's size on screen: 8.6 pixels at zoom 2 give 4 units, shown
// as 8 pixels. A zoom that is zero, negative or NaN counts as 1.
float ImageObjectGeometry::handleSize(float screenPixels, float zoomFactor)
{
    const float z = zoomFactor > 0.0f ? zoomFactor : 1.0f;
    return std::trunc(screenPixels) / z;
}

// For 200 x 100 and a handle of 8 the square starts at (96, 10). Below a height of 10 handles it
// starts above the object's top edge.
ImageObjectGeometry::Rect ImageObjectGeometry::rotationSquare(double w, double h, double s)
{
    return {w / 2 - s / 2, h / 2 - 5 * s, s, s};
}

// The point is relative to the object's top left corner, in its unrotated axes. The outer
// comparisons are open, so a point beyond an edge still counts for that edge's handles. Left is
// tested before right and top before bottom, which settles overlaps on small objects.
int32_t ImageObjectGeometry::hitTest(const Point& p, double w, double h, double s, bool sizeEditable,
                                     bool rotateEditable)
{
    const auto column = [&](int32_t top, int32_t bottom, int32_t middle) -> int32_t {
        if (!sizeEditable)
            return None;
        if (p.y < s)
            return top;
        if (p.y > h - s)
            return bottom;
        if (h / 2 - s / 2 < p.y && p.y < h / 2 + s / 2)
            return middle;
        return None;
    };
    if (p.x < s)
        return column(TopLeft, BottomLeft, Left);
    if (p.x > w - s)
        return column(TopRight, BottomRight, Right);
    const bool middleColumn = w / 2 - s / 2 < p.x && p.x < w / 2 + s / 2;
    if (middleColumn && p.y < s)
        return sizeEditable ? Top : None;
    if (middleColumn && p.y > h - s)
        return sizeEditable ? Bottom : None;
    // Reached after the edge handles have had their turn: on an object less than 12 handles high
    // the square reaches into the top row, and Top wins there.
    const Rect square = rotationSquare(w, h, s);
    if (square.x < p.x && p.x < square.x + square.w && square.y < p.y && p.y < square.y + square.h)
        return rotateEditable ? Rotation : None;
    return None;
}

// A pointer to the right of the centre gives 90. One equally far up and left gives -135 + 90 =
// -45, raised to 315.
int32_t ImageObjectGeometry::pointerAngle(const Point& pointer, const Point& centre, int32_t previous)
{
    const double a = pointer.x - centre.x;
    const double b = pointer.y - centre.y;
    if (std::fabs(a) < CentreTolerance && std::fabs(b) < CentreTolerance)
        return previous;
    // atan2 measures from the x axis toward y (down on screen); a quarter turn puts 0 straight up. Raising
    // a negative result by a turn before truncating keeps the whole degree the arctangent form gives.
    double degrees = std::atan2(b, a) * 180.0 / GeometryPi + 90.0;
    if (degrees < 0)
        degrees += 360.0;
    return normalizeAngle(degrees);
}

// Rotates the movement back by the object's angle less AngleBias. Where that difference is 90, a
// drag of (0, 10) on screen is (10, 0) along the object's axes.
ImageObjectGeometry::Point ImageObjectGeometry::toObjectAxes(const Point& delta, double degrees)
{
    const double theta = (degrees - AngleBias) * GeometryPi / 180.0;
    const double c = std::cos(theta);
    const double s = std::sin(theta);
    // dy cos - dx sin is the quotient form dy / cos - (dy tan + dx) sin without its division by cos.
    return {delta.x * c + delta.y * s, delta.y * c - delta.x * s};
}

// Tested after the conversion to float, since a tiny double height can become 0 there; an
// overflowing or NaN quotient also gives 1.
float ImageObjectGeometry::aspectRatio(double w, double h)
{
    const auto fw = static_cast<float>(w);
    const auto fh = static_cast<float>(h);
    if (fh == 0.0f || !std::isfinite(fw / fh))
        return 1.0f;
    return fw / fh;
}

ImageObjectGeometry::Placement ImageObjectGeometry::resize(const Rect& start, int32_t handle,
                                                           const Point& objectDelta, bool centred, float k)
{
    double a = start.x;
    double b = start.y;
    double c = start.x + start.w;
    double d = start.y + start.h;
    const double du = objectDelta.x;
    const double dv = objectDelta.y;
    // The start's centre, measured from the top left corner of the new rectangle. Moving the left
    // or top edge shifts that corner, so the opposite amount is taken off here: with y 20, height
    // 50 and Top dragged by 5, y becomes 25 and o.y 20, still 45 in sum.
    Point o{start.w / 2, start.h / 2};
    const double kk = centred ? static_cast<double>(k) : 1.0;
    if (!centred) {
        switch (handle) {
        case Top:
            b += dv;
            o.y -= dv;
            break;
        case Bottom:
            d += dv;
            break;
        case Left:
            a += du;
            o.x -= du;
            break;
        case Right:
            c += du;
            break;
        case TopLeft:
            a += du;
            o.x -= du;
            b += dv;
            o.y -= dv;
            break;
        case TopRight:
            c += du;
            b += dv;
            o.y -= dv;
            break;
        case BottomLeft:
            a += du;
            o.x -= du;
            d += dv;
            break;
        case BottomRight:
            c += du;
            d += dv;
            break;
        default:
            break;
        }
    } else {
        // The opposite edge mirrors each movement, so the centre stays. Corners follow the
        // vertical movement alone and derive the horizontal one from k: at k = 2, TopLeft dragged
        // by -10 adds 20 to the height and 40 to the width.
        switch (handle) {
        case Top:
            b += dv;
            d -= dv;
            break;
        case Bottom:
            d += dv;
            b -= dv;
            break;
        case Left:
            a += du;
            c -= du;
            break;
        case Right:
            c += du;
            a -= du;
            break;
        case TopLeft:
        case TopRight:
            b += dv;
            d -= dv;
            a += kk * dv;
            c -= kk * dv;
            break;
        case BottomLeft:
        case BottomRight:
            d += dv;
            b -= dv;
            c += kk * dv;
            a -= kk * dv;
            break;
        default:
            break;
        }
        o = {(c - a) / 2, (d - b) / 2};
    }
    // The sides are distances, so they stay non-negative when an edge is dragged across its
    // opposite.
    return {{a, b, std::fabs(c - a), std::fabs(d - b)}, o};
}

ImageObjectGeometry::Point ImageObjectGeometry::rotateAbout(const Point& p, const Point& centre,
                                                            double degrees)
{
    const double theta = degrees * GeometryPi / 180.0;
    const double c = std::cos(theta);
    const double s = std::sin(theta);
    const double x = p.x - centre.x;
    const double y = p.y - centre.y;
    return {centre.x + x * c - y * s, centre.y + x * s + y * c};
}

// Finds the position at which a rectangle turned about its new middle m looks the same as when
// turned about the old centre. The two opposite turns cancel to a pure shift: position (0, 0),
// size 100 x 40, old centre (40, 20) and 90 degrees move the middle from (50, 20) to (40, 30), so
// the result is (-10, 10).
ImageObjectGeometry::Point ImageObjectGeometry::recenter(const Point& position, const Point& size,
                                                         double degrees, const Point& oldCentre)
{
    const Point m{position.x + size.x / 2, position.y + size.y / 2};
    return rotateAbout(rotateAbout(position, m, -degrees), oldCentre, degrees);
}

} // namespace NImage
