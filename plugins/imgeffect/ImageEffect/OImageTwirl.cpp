#include "ImageEffect/OImageTwirl.h"

#include "ImageEffect/EffectFrame.h"
#include "ImageEffect/PolarResampling.h"
#include "ImageEffect/ValueRange.h"

namespace NImage {

ZAVREK_DEFINE_EFFECT(OImageTwirl, "MImageFilter", OImageTwirl_PARAMETERS,
                     EffectDefinition::effect(type, "Twirl", "Twirl");)

bool OImageTwirl::doExecute(const TaskShared& task)
{
    return runEffect(*this, task, [&](NMedia::MImage&, ToolkitImage& pixels) {
        const Params p = readParameters(task);
        if (isInterrupted(task))
            return false;
        const auto amount = static_cast<float>(p.Amount);
        if (aboutZero(double(amount)))
            return true;
        const auto centre = toLayerPosition(*this, task, NCore::Point2D{p.CenterX, p.CenterY});
        const auto cx = static_cast<float>(centre.x / 100.0);
        const auto cy = static_cast<float>(centre.y / 100.0);
        resampleToPolar(pixels, cx, cy, 1);
        if (isInterrupted(task))
            return false;
        // Each column of radius is turned along the angle axis by its index times the amount, round the
        // circle.
        ToolkitImage field(pixels.width(), pixels.height(), pixels.depth(), 2, 0.0f);
        cimg_forXYZ(field, x, y, z) field(x, y, z, 1) = float(x) * amount;
        warpByOffsets(pixels, field, 2);
        if (isInterrupted(task))
            return false;
        resampleFromPolar(pixels, cx, cy, 1);
        return !isInterrupted(task);
    });
}

} // namespace NImage
