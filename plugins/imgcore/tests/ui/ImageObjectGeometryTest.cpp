// The arithmetic behind the gestures on an image object's widget: angles, handle zones, the pointer's
// angle for the rotation handle, resizing by each handle and the re-centring of the turn.

#include "ImageUi/ImageObjectGeometry.h"

#include <gtest/gtest.h>

#include <cmath>

using NImage::ImageObjectGeometry;
using G = ImageObjectGeometry;

TEST(ImageObjectGeometry, AnglesAreWholeDegreesWithTheSignOfTheRemainder)
{
    const struct
    {
        double in;
        int32_t out;
    } cases[] = {{0, 0},    {-30, 330}, {400, 40},  {-400, -40}, {359.9, 359}, {360, 0},
                 {-0.5, 0}, {720.7, 0}, {1e300, 0}, {NAN, 0},    {-1e300, 0}};
    for (const auto& c : cases) {
        const int32_t n = G::normalizeAngle(c.in);
        if (std::isfinite(c.in) && std::fabs(c.in) < 1e6)
            EXPECT_EQ(n, c.out) << c.in;
        else
            EXPECT_TRUE(n > -360 && n < 360) << c.in;
    }
}

TEST(ImageObjectGeometry, HandlesKeepTwelveScreenPixelsAtAnyZoom)
{
    EXPECT_FLOAT_EQ(G::handleSize(12.0f, 1.0f), 12.0f);
    EXPECT_FLOAT_EQ(G::handleSize(12.0f, 2.0f), 6.0f);
    EXPECT_FLOAT_EQ(G::handleSize(12.9f, 0.5f), 24.0f);
    // A zoom of 0 would collapse the view; the handle stays finite.
    EXPECT_FLOAT_EQ(G::handleSize(12.0f, 0.0f), 12.0f);
}

TEST(ImageObjectGeometry, HitTestFindsEachHandleAndCornersWin)
{
    const double w = 100, h = 200, s = 12;
    const struct
    {
        double x, y;
        int32_t code;
    } cases[] = {{2, 2, G::TopLeft},
                 {98, 2, G::TopRight},
                 {2, 198, G::BottomLeft},
                 {98, 198, G::BottomRight},
                 {50, 2, G::Top},
                 {50, 198, G::Bottom},
                 {2, 100, G::Left},
                 {98, 100, G::Right},
                 {50, 50, G::Rotation},
                 {50, 100, G::None},
                 {2, 50, G::None},
                 {30, 30, G::None},
                 // Boundaries are strict: the edge of a zone falls to the next rule.
                 {12, 2, G::None},
                 {44, 2, G::None}};
    for (const auto& c : cases)
        EXPECT_EQ(G::hitTest({c.x, c.y}, w, h, s, true, true), c.code) << c.x << "," << c.y;

    // Without an editable size no resize handle answers; the rotation square still does.
    EXPECT_EQ(G::hitTest({2, 2}, w, h, s, false, true), G::None);
    EXPECT_EQ(G::hitTest({50, 50}, w, h, s, false, true), G::Rotation);
    EXPECT_EQ(G::hitTest({50, 50}, w, h, s, true, false), G::None);

    // A short widget puts the rotation square above itself (100 by 40: at y -40).
    const auto square = G::rotationSquare(100, 40, 12);
    EXPECT_DOUBLE_EQ(square.x, 44);
    EXPECT_DOUBLE_EQ(square.y, -40);
    // In a widget narrower than three handles the side columns decide, also inside the rotation square.
    EXPECT_EQ(G::hitTest({10, 20}, 20, 200, 12, false, true), G::None);
}

TEST(ImageObjectGeometry, PointerAngleUsesTheWholeCircleAndKeepsTheAngleOnTheCentre)
{
    const G::Point c{50, 50};
    const struct
    {
        double x, y;
        int32_t degrees;
    } cases[] = {{50, 0, 0},    {100, 50, 90}, {50, 100, 180}, {0, 50, 270}, {100, 0, 45},
                 {0, 100, 225}, {0, 49, 271},  {100, 51, 91},  {49, 0, 358}};
    for (const auto& t : cases)
        EXPECT_EQ(G::pointerAngle({t.x, t.y}, c, 7), t.degrees) << t.x << "," << t.y;
    EXPECT_EQ(G::pointerAngle(c, c, 123), 123);
}

TEST(ImageObjectGeometry, DeltaInTheObjectsAxes)
{
    // Unturned, the axes are the screen's.
    auto d = G::toObjectAxes({10, 20}, 0);
    EXPECT_NEAR(d.x, 10, 1e-6);
    EXPECT_NEAR(d.y, 20, 1e-6);
    // Turned by 90 degrees, a drag downward runs along the width and one to the right against the height.
    d = G::toObjectAxes({0, 20}, 90);
    EXPECT_NEAR(d.x, 20, 1e-4);
    EXPECT_NEAR(d.y, 0, 1e-4);
    d = G::toObjectAxes({20, 0}, 90);
    EXPECT_NEAR(d.x, 0, 1e-4);
    EXPECT_NEAR(d.y, -20, 1e-4);
    // Exactly at a quarter turn nothing is divided by the cosine.
    d = G::toObjectAxes({3, 4}, 90 + G::AngleBias);
    EXPECT_TRUE(std::isfinite(d.x) && std::isfinite(d.y));
}

TEST(ImageObjectGeometry, ResizeByEachHandle)
{
    const G::Rect start{0, 0, 100, 50};
    // Top edge down by 10: the bottom stays, the turn's origin moves up by 10.
    auto p = G::resize(start, G::Top, {0, 10}, false, 1);
    EXPECT_DOUBLE_EQ(p.rect.y, 10);
    EXPECT_DOUBLE_EQ(p.rect.h, 40);
    EXPECT_DOUBLE_EQ(p.origin.y, 15);
    EXPECT_DOUBLE_EQ(p.origin.x, 50);

    const struct
    {
        int32_t handle;
        G::Point delta;
        G::Rect rect;
    } cases[] = {{G::Bottom, {0, 10}, {0, 0, 100, 60}},     {G::Left, {10, 0}, {10, 0, 90, 50}},
                 {G::Right, {10, 0}, {0, 0, 110, 50}},      {G::TopLeft, {10, 5}, {10, 5, 90, 45}},
                 {G::TopRight, {10, 5}, {0, 5, 110, 45}},   {G::BottomLeft, {10, 5}, {10, 0, 90, 55}},
                 {G::BottomRight, {10, 5}, {0, 0, 110, 55}}};
    for (const auto& c : cases) {
        p = G::resize(start, c.handle, c.delta, false, 1);
        EXPECT_DOUBLE_EQ(p.rect.x, c.rect.x) << c.handle;
        EXPECT_DOUBLE_EQ(p.rect.y, c.rect.y) << c.handle;
        EXPECT_DOUBLE_EQ(p.rect.w, c.rect.w) << c.handle;
        EXPECT_DOUBLE_EQ(p.rect.h, c.rect.h) << c.handle;
    }

    // Centred, a corner follows the vertical delta only and keeps the aspect ratio of the press.
    const G::Rect wide{0, 0, 200, 100};
    p = G::resize(wide, G::TopLeft, {55, 10}, true, G::aspectRatio(200, 100));
    EXPECT_DOUBLE_EQ(p.rect.w, 160);
    EXPECT_DOUBLE_EQ(p.rect.h, 80);
    EXPECT_DOUBLE_EQ(p.rect.x + p.rect.w / 2, 100);
    EXPECT_DOUBLE_EQ(p.rect.y + p.rect.h / 2, 50);
    EXPECT_DOUBLE_EQ(p.origin.x, 80);
    EXPECT_DOUBLE_EQ(p.origin.y, 40);

    // Dragged past the opposite side, the size stays positive.
    p = G::resize(start, G::Bottom, {0, -80}, false, 1);
    EXPECT_DOUBLE_EQ(p.rect.h, 30);
}

TEST(ImageObjectGeometry, AspectRatioOfAFlatObjectIsOne)
{
    EXPECT_FLOAT_EQ(G::aspectRatio(200, 100), 2.0f);
    EXPECT_FLOAT_EQ(G::aspectRatio(200, 0), 1.0f);
    EXPECT_FLOAT_EQ(G::aspectRatio(0, 0), 1.0f);
}

TEST(ImageObjectGeometry, RecenteringKeepsThePictureInPlace)
{
    // A rectangle 100 by 40 at (0, 0) turned by 90 degrees about its start centre (50, 30) rather than its
    // own centre (50, 20): after re-centring each corner is drawn where it was.
    const G::Point position{0, 0};
    const G::Point size{100, 40};
    const G::Point oldCentre{50, 30};
    const double angle = 90;
    const G::Point moved = G::recenter(position, size, angle, oldCentre);
    for (const G::Point q : {G::Point{0, 0}, G::Point{100, 0}, G::Point{0, 40}, G::Point{100, 40}}) {
        const G::Point before = G::rotateAbout({position.x + q.x, position.y + q.y}, oldCentre, angle);
        const G::Point newCentre{moved.x + size.x / 2, moved.y + size.y / 2};
        const G::Point after = G::rotateAbout({moved.x + q.x, moved.y + q.y}, newCentre, angle);
        EXPECT_NEAR(after.x, before.x, 1e-9);
        EXPECT_NEAR(after.y, before.y, 1e-9);
    }
}
