#include "ImageEffect/OImageTwirl.h"

#include "ImageEffect/EffectFrame.h"
#include "ImageEffect/PolarResampling.h"
#include "ImageEffect/ValueRange.h"
#include "ImageEffect/WarpPass.h"

namespace NImage {

ZAVREK_DEFINE_EFFECT(OImageTwirl, "MImageFilter", OImageTwirl_PARAMETERS,
                     EffectDefinition::effect(type, "Twirl", "Twirl");)

bool OImageTwirl::doExecute(const TaskShared& task)
{
    return runFrame(*this, task, FrameLayout::everyChannel(), [&](EffectFrame& frame) {
        const Params p = readParameters(task);
        const auto amount = static_cast<float>(p.Amount);
        if (aboutZero(double(amount)))
            return true;
        const auto centre = toLayerPosition(*this, task, NCore::Point2D{p.CenterX, p.CenterY});
        const auto cx = static_cast<float>(centre.x / 100.0);
        const auto cy = static_cast<float>(centre.y / 100.0);
        const int width = frame.width();
        const int height = frame.height();
        FramePlanes polar = frame.newPlanes();
        if (!warpPlanes(frame, frame.picture(), polar, WarpEdge::Repeated, [&](int y, float* xs, float* ys) {
                toPolarRow(width, height, cx, cy, 1, y, xs, ys);
            }))
            return false;
        // Each column of radius is turned along the angle axis by its index times the amount, round the
        // circle.
        FramePlanes turned = frame.newPlanes();
        if (!warpPlanes(frame, polar, turned, WarpEdge::Wrapped, [&](int y, float* xs, float* ys) {
                for (int x = 0; x < width; ++x) {
                    xs[x] = static_cast<float>(wrappedPosition(x, 0.0f, width));
                    ys[x] = static_cast<float>(wrappedPosition(y, float(x) * amount, height));
                }
            }))
            return false;
        return warpPlanes(
            frame, turned, frame.picture(), WarpEdge::Repeated,
            [&](int y, float* xs, float* ys) { fromPolarRow(width, height, cx, cy, 1, y, xs, ys); });
    });
}

} // namespace NImage
