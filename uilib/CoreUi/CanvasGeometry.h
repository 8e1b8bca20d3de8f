#pragma once

#include <QRectF>
#include <QSizeF>

#include <cstdint>

namespace CoreUi {

// The arithmetic of the drawable surface's canvas, in scene units (pixels of the rendered frame) and
// screen pixels, apart from the view so that it holds for pictures of any size.
class CanvasGeometry
{
public:
    // Screen pixels kept free around a fitted picture, and around the picture and the hosted widgets at
    // the edges of the scene.
    static constexpr int Margin = 16;

    // The zoom scale in percent (at least 1) at which the whole picture fits into the view with the margin
    // free on every side; 0 when the picture or the view is empty.
    static int32_t fitScale(const QSizeF& picture, const QSizeF& view);

    // The scene rectangle: the picture and the hosted widgets' rectangle with the margin (in scene units)
    // around them, grown to be symmetric about the picture's centre, so that the view can always centre
    // the picture, and centres it by itself where the scene is smaller than the view. Without a picture
    // the hosted widgets' rectangle with the margin, or a square of twice the margin about the origin.
    static QRectF sceneRect(const QRectF& picture, const QRectF& hosted, qreal margin);

    // A view places a scene smaller than itself at the whole pixel it truncates to, and scrolls a larger
    // one by whole pixels. So that the picture's centre still comes onto the middle of the view (within
    // half a pixel, the middle of a view of an odd side lying between two pixels), the view's transform
    // adds the fraction of a pixel (-0.5 to 0.5) that this answers for one axis: the picture's centre
    // `centre` view pixels from the scene origin, the view `side` pixels long.
    static qreal centringOffset(qreal centre, qreal side);
};

} // namespace CoreUi
