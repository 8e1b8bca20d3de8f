#include "ImageEffect/OImageAutoLevels.h"

#include "ImageEffect/EffectFrame.h"
#include "ImageEffect/PixelHelpers.h"
#include <algorithm>
#include <cmath>

namespace NImage {

ZAVREK_DEFINE_EFFECT(OImageAutoLevels, "MImageFilter", OImageAutoLevels_PARAMETERS,
                     EffectDefinition::effect(type, "Auto Levels", "Auto Levels");)

bool OImageAutoLevels::doExecute(const TaskShared& task)
{
    return runEffect(*this, task, [&](NMedia::MImage&, ToolkitImage& pixels) {
        const Params p = readParameters(task);
        // A mid range of 0 or 1 would make the gamma 0 or infinite.
        const double midRange = std::clamp(p.MidRange, 0.01, 0.99);
        return onColourChannels(pixels, [&](ToolkitImage& rgb) {
            ToolkitImage luma(rgb, false);
            luma.RGBtoYCbCr();
            const float meanLuma = static_cast<float>(luma.get_shared_channel(0).mean());
            float hi = 0.0f;
            const float lo = luma.min_max(hi);
            float gamma = static_cast<float>(std::log(double(meanLuma) / 255.0) / std::log(midRange));
            // A black frame has no mean to move.
            if (!std::isfinite(gamma) || !(gamma > 0.0f))
                gamma = 1.0f;
            applyGamma(rgb, gamma, hi, lo);
            return true;
        });
    });
}

} // namespace NImage
