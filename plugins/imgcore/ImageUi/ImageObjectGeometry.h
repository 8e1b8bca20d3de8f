#pragma once

#include <cstdint>

namespace NImage {

// The arithmetic of an image object's widget on the canvas, free of Qt so that every gesture can be checked
// on its own: the handle codes and their hit test, the angle rules, the turning of a pointer delta into the
// object's axes, the resize of the start rectangle by a handle and the re-centring of the turn after it.
// Points and rectangles are widget or scene units as each function says; angles are degrees, clockwise on
// screen (y grows downward).
class ImageObjectGeometry
{
public:
    struct Point
    {
        double x = 0;
        double y = 0;
    };
    struct Rect
    {
        double x = 0;
        double y = 0;
        double w = 0;
        double h = 0;
    };
    // A resized rectangle in scene units with the turn's origin in widget coordinates.
    struct Placement
    {
        Rect rect;
        Point origin;
    };

    enum Handle : int32_t {
        None = 0,
        Top = 1,
        Bottom = 2,
        Left = 3,
        Right = 4,
        TopLeft = 5,
        TopRight = 6,
        BottomLeft = 7,
        BottomRight = 8,
        Rotation = 9
    };

    static constexpr double AngleBias = 1e-6;
    static constexpr double ArrowStep = 5.0;
    static constexpr double SourceScaleStep = 0.1;
    static constexpr double SourceRotateStep = 5.0;

    // Whole degrees: the truncated angle, once raised by 360 when negative, then its remainder by 360 with
    // the sign kept (-30 gives 330, 400 gives 40, -400 gives -40).
    static int32_t normalizeAngle(double degrees);
    // The handle edge in widget coordinates for a handle of that many screen pixels at the zoom factor.
    static float handleSize(float screenPixels, float zoomFactor);
    // The square of the rotation handle, its lower edge 4 handle sizes above the centre.
    static Rect rotationSquare(double w, double h, double s);
    // The handle code under a point of a widget w by h with handle size s.
    static int32_t hitTest(const Point& p, double w, double h, double s, bool sizeEditable,
                           bool rotateEditable);
    // The angle of the pointer seen from the centre, 0 straight up and growing clockwise, in whole degrees;
    // the previous angle when the pointer is on the centre, where no direction exists.
    static int32_t pointerAngle(const Point& pointer, const Point& centre, int32_t previous);
    // The scene delta (dx, dy) in the axes of an object turned by the angle: (along its width, its height).
    static Point toObjectAxes(const Point& delta, double degrees);
    // Width over height of a rectangle; 1 for a rectangle without height.
    static float aspectRatio(double w, double h);
    // The start rectangle (scene units) changed by a handle drag of (du, dv) in the object's axes. Without
    // centring the opposite side stays where it was on screen, so the origin moves with the dragged side;
    // with centring both sides move and corners follow dv alone, keeping the aspect ratio k.
    static Placement resize(const Rect& start, int32_t handle, const Point& objectDelta, bool centred,
                            float k);
    // Where the unturned rectangle at position P with size S must go so that, turned by the angle about
    // its own centre, it covers what it covered turned about c0.
    static Point recenter(const Point& position, const Point& size, double degrees, const Point& oldCentre);
    // A point turned about a centre by the angle, clockwise on screen.
    static Point rotateAbout(const Point& p, const Point& centre, double degrees);
};

} // namespace NImage
