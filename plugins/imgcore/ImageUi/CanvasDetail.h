#pragma once

#include "Core/PixelRect.h"

#include <QRectF>

#include <cstdint>

namespace NImage {

// What the canvas shows of its document beside the picture of the whole frame: where the view enlarges
// that picture, the part of the document it shows, rendered at the scale the view needs (a detail, laid over
// the picture: UiImageLabel::addDetail), so that the view holds the document's own pixels.
//
// - With the automatic resolution, outside Zoom Fit, where the view shows the document larger than the
//   automatic resolution renders it: the scale the view shows it at, at most 1 (full size; from 0.985 on
//   full size itself, the pixels of a view at a zoom of nearly 100 % being the document's).
// - With a fixed resolution ("Full", "Half", "Quarter"): that resolution, where the view shows a part of
//   the frame alone.
// - Otherwise none: the whole frame's picture is all the view needs.
//
// The part is the rectangle of the frame the view shows, cut to the frame, and no more: every change renders
// it, and a margin for short pans around it would cost every change a half more of the work (at Original
// Size in a 1920 x 1080 view, 128 pixels each side); a short pan renders its part as a long one does.
struct CanvasView
{
    bool automatic = true;
    bool fit = true;
    // With the effects off the frame leaves the picture's layer out, which shows through its own preview
    // above the frame: a detail would show the empty canvas, so there is none.
    bool effects = true;
    // The resolution factor of the picture (scene units per document pixel).
    float resolution = 1.0f;
    // The view's factor from scene units to screen pixels.
    float zoom = 1.0f;
    // What the view shows, in scene units.
    QRectF visible;
    uint32_t canvasWidth = 0;
    uint32_t canvasHeight = 0;
};

struct CanvasDetail
{
    bool wanted = false;
    // A factor of the document's size.
    float scale = 0.0f;
    // In pixels of the frame at the scale.
    NCore::PixelRect region;
    NCore::PixelRect frame;

    // The detail the view needs.
    static CanvasDetail of(const CanvasView& view);
    // A side of the canvas at the scale, as the canvas renders it: at least one pixel of a side that has
    // one.
    static int64_t sideAt(uint32_t side, float scale);
    // A rectangle of frame pixels at the scale as scene units of the resolution.
    static QRectF sceneRectOf(const NCore::PixelRect& pixels, float scale, float resolution);
    // What the view shows, in frame pixels at the scale, cut to the frame.
    static NCore::PixelRect shownAt(const CanvasView& view, float scale);
};

} // namespace NImage
