#include "ImageEffect/OImageTwirl.h"

#include "ImageEffect/EffectFrame.h"
#include "ImageEffect/PolarResampling.h"
#include "ImageEffect/ValueRange.h"

#include <algorithm>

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
        if (!frame.warpRows(frame.toolkitPicture(), polar,
                            [&](int y0, int y1) { return toPolarField(width, height, cx, cy, 1, y0, y1); }))
            return false;
        // Each column of radius is turned along the angle axis by its index times the amount, round the
        // circle.
        FramePlanes turned = frame.newPlanes();
        const int rows = frame.bandRows();
        if (!frame.runBands((height + rows - 1) / rows, 1, [&](int first, int last, EffectFrame::BandPoll&) {
                for (int band = first; band < last; ++band) {
                    const int y0 = band * rows;
                    const int y1 = std::min(height, y0 + rows);
                    ToolkitImage field(width, y1 - y0, 1, 2, 0.0f);
                    cimg_forXY(field, x, y) field(x, y, 0, 1) = float(x) * amount;
                    warpRowsPeriodically(polar.storage(), field, 0, y0, y1, turned.storage());
                }
            }))
            return false;
        return frame.warpRows(turned.storage(), frame.picture(), [&](int y0, int y1) {
            return fromPolarField(width, height, cx, cy, 1, y0, y1);
        });
    });
}

} // namespace NImage
