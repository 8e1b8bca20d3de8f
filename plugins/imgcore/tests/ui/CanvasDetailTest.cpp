// What the canvas renders beside the whole frame's picture: the part of a 6000 x 4000 picture that a
// 1920 x 1080 view shows, at the scale the view needs, for the automatic and the fixed resolutions, at Zoom
// Fit, at Original Size and zoomed in and out.

#include "ImageUi/CanvasDetail.h"

#include <gtest/gtest.h>

using NCore::PixelRect;
using NImage::CanvasDetail;
using NImage::CanvasView;

namespace {

// The view of a 6000 x 4000 canvas at the resolution, showing the scene from (x, y) at the zoom factor.
CanvasView viewAt(bool automatic, bool fit, float resolution, float zoom, double x, double y)
{
    CanvasView view;
    view.automatic = automatic;
    view.fit = fit;
    view.resolution = resolution;
    view.zoom = zoom;
    view.visible = QRectF(x, y, 1920.0 / zoom, 1080.0 / zoom);
    view.canvasWidth = 6000;
    view.canvasHeight = 4000;
    return view;
}

} // namespace

TEST(CanvasDetail, TheViewNeedsTheDocumentsOwnPixelsWhereItEnlargesThePicture)
{
    struct Case
    {
        const char* name;
        CanvasView view;
        bool wanted;
        float scale;
        PixelRect region;
    };
    const Case cases[] = {
        // Automatic (20 %): Zoom Fit shows the picture as it is, whatever its zoom.
        {"fit", viewAt(true, true, 0.2f, 1.35f, -111, 0), false, 0.0f, {}},
        // Original Size: the view shows 1920 x 1080 document pixels from (2000, 1500), and no more.
        {"original size", viewAt(true, false, 0.2f, 5.0f, 400, 300), true, 1.0f, {2000, 1500, 1920, 1080}},
        {"corner", viewAt(true, false, 0.2f, 5.0f, 0, 0), true, 1.0f, {0, 0, 1920, 1080}},
        // A view beyond the frame's edge is cut to the frame.
        {"edge", viewAt(true, false, 0.2f, 5.0f, 1000, -50), true, 1.0f, {5000, 0, 1000, 830}},
        // A zoom of 99 % is full size (the pixels it shows rounded outward); of 50 %, half size.
        {"nearly full", viewAt(true, false, 0.2f, 4.95f, 400, 300), true, 1.0f, {2000, 1500, 1940, 1091}},
        {"half", viewAt(true, false, 0.2f, 2.5f, 100, 100), true, 0.5f, {250, 250, 1920, 1080}},
        // Beyond 100 % still the document's own pixels, no more.
        {"double", viewAt(true, false, 0.2f, 10.0f, 400, 300), true, 1.0f, {2000, 1500, 960, 540}},
        // Zoomed out below the automatic resolution: the picture is enough.
        {"zoomed out", viewAt(true, false, 0.2f, 0.8f, -600, -200), false, 0.0f, {}},
        // Full: the frame at 100 % wholly in view needs nothing; a part of it, that part.
        {"full, whole", viewAt(false, true, 1.0f, 0.27f, -1000, 0), false, 0.0f, {}},
        {"full, part", viewAt(false, false, 1.0f, 1.0f, 1000, 1000), true, 1.0f, {1000, 1000, 1920, 1080}},
        {"half, part", viewAt(false, false, 0.5f, 2.0f, 500, 500), true, 0.5f, {500, 500, 960, 540}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const CanvasDetail detail = CanvasDetail::of(c.view);
        EXPECT_EQ(detail.wanted, c.wanted);
        if (!c.wanted)
            continue;
        EXPECT_FLOAT_EQ(detail.scale, c.scale);
        EXPECT_EQ(detail.region, c.region) << detail.region.x << ", " << detail.region.y << " "
                                           << detail.region.width << " x " << detail.region.height;
        EXPECT_TRUE(detail.frame.contains(detail.region));
        // The part as scene units is where the view shows it (to the rounding of the units).
        const QRectF scene = CanvasDetail::sceneRectOf(detail.region, detail.scale, c.view.resolution)
                                 .adjusted(-1e-3, -1e-3, 1e-3, 1e-3);
        EXPECT_TRUE(scene.contains(c.view.visible.intersected(
            CanvasDetail::sceneRectOf(detail.frame, detail.scale, c.view.resolution))));
    }
}

TEST(CanvasDetail, ACanvasOfNoPixelsAViewOfNoZoomOrTheEffectsOffNeedNothing)
{
    CanvasView view = viewAt(true, false, 0.2f, 5.0f, 0, 0);
    view.canvasWidth = 0;
    EXPECT_FALSE(CanvasDetail::of(view).wanted);
    view = viewAt(true, false, 0.2f, 0.0f, 0, 0);
    EXPECT_FALSE(CanvasDetail::of(view).wanted);
    // With the effects off the picture's layer shows through its preview, not in the frame.
    view = viewAt(true, false, 0.2f, 5.0f, 400, 300);
    EXPECT_TRUE(CanvasDetail::of(view).wanted);
    view.effects = false;
    EXPECT_FALSE(CanvasDetail::of(view).wanted);
    // A view beside the frame shows none of it.
    view = viewAt(true, false, 0.2f, 5.0f, 5000, 5000);
    EXPECT_FALSE(CanvasDetail::of(view).wanted);
    // A sliver keeps a pixel at any scale.
    EXPECT_EQ(CanvasDetail::sideAt(3, 0.1f), 1);
    EXPECT_EQ(CanvasDetail::sideAt(6000, 0.2f), 1200);
    EXPECT_EQ(CanvasDetail::sideAt(0, 0.5f), 0);
}
