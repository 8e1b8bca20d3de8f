#include "ImageUi/CanvasDetail.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace NImage {

namespace {

// From this effective zoom on, the view shows the document at full size.
constexpr float FullSizeFrom = 0.985f;

NCore::PixelRect outward(const QRectF& rect)
{
    if (!(rect.width() > 0.0) || !(rect.height() > 0.0))
        return NCore::PixelRect();
    // A side within a hair of a whole pixel is on it: the view's units of the resolution are factors of
    // single precision.
    constexpr double Hair = 1e-3;
    const double left = std::floor(rect.left() + Hair);
    const double top = std::floor(rect.top() + Hair);
    const double right = std::ceil(rect.right() - Hair);
    const double bottom = std::ceil(rect.bottom() - Hair);
    const double limit = double(std::numeric_limits<int32_t>::max());
    if (!(std::fabs(left) < limit && std::fabs(top) < limit && right < limit && bottom < limit))
        return NCore::PixelRect();
    return NCore::PixelRect{int64_t(left), int64_t(top), int64_t(right - left), int64_t(bottom - top)};
}

} // namespace

int64_t CanvasDetail::sideAt(uint32_t side, float scale)
{
    if (side == 0 || !(scale > 0.0f))
        return 0;
    const float scaled = static_cast<float>(side) * scale;
    if (!(scaled >= 1.0f))
        return 1;
    return static_cast<int64_t>(std::min(scaled, static_cast<float>(std::numeric_limits<int32_t>::max())));
}

QRectF CanvasDetail::sceneRectOf(const NCore::PixelRect& pixels, float scale, float resolution)
{
    const double factor = double(resolution) / double(scale);
    return QRectF(double(pixels.x) * factor, double(pixels.y) * factor, double(pixels.width) * factor,
                  double(pixels.height) * factor);
}

NCore::PixelRect CanvasDetail::shownAt(const CanvasView& view, float scale)
{
    const double factor = double(scale) / double(view.resolution);
    const QRectF pixels(view.visible.topLeft() * factor, view.visible.size() * factor);
    const NCore::PixelRect frame{0, 0, sideAt(view.canvasWidth, scale), sideAt(view.canvasHeight, scale)};
    return outward(pixels).intersected(frame);
}

CanvasDetail CanvasDetail::of(const CanvasView& view)
{
    CanvasDetail detail;
    if (!view.effects || !(view.resolution > 0.0f) || !(view.zoom > 0.0f) || view.canvasWidth == 0 ||
        view.canvasHeight == 0)
        return detail;
    const float effective = view.resolution * view.zoom;
    float scale = view.resolution;
    if (view.automatic) {
        // Enlarged beyond the automatic resolution: the scale the view shows the document at.
        if (view.fit || !(effective > view.resolution * 1.0001f))
            return detail;
        scale = effective >= FullSizeFrom ? 1.0f : std::min(effective, 1.0f);
    }
    detail.scale = scale;
    detail.frame = NCore::PixelRect{0, 0, sideAt(view.canvasWidth, scale), sideAt(view.canvasHeight, scale)};
    const NCore::PixelRect shown = shownAt(view, scale);
    // A fixed resolution whose view shows the whole frame needs no more than the frame's picture.
    if (shown.empty() || (!view.automatic && shown == detail.frame))
        return detail;
    detail.region = shown;
    detail.wanted = true;
    return detail;
}

} // namespace NImage
