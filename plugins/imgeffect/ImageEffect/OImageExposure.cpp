#include "ImageEffect/OImageExposure.h"

#include "ImageEffect/EffectFrame.h"
#include "ImageEffect/PixelHelpers.h"
#include <algorithm>

namespace NImage {

ZAVREK_DEFINE_EFFECT(OImageExposure, "MImageFilter", OImageExposure_PARAMETERS,
                     EffectDefinition::effect(type, "Exposure", "Exposure");)

bool OImageExposure::doExecute(const TaskShared& task)
{
    return runEffect(*this, task, [&](NMedia::MImage&, ToolkitImage& pixels) {
        const Params p = readParameters(task);
        return onColourChannels(pixels, [&](ToolkitImage& rgb) {
            if (isInterrupted(task))
                return false;
            const double exposure = p.Exposure;
            const double offset = p.Offset;
            // A gamma of 0 would raise to an infinite power.
            const double gamma = std::max(0.01, p.Gamma);
            cimg_for(rgb, value, float)* value = static_cast<float>(double(*value) * exposure);
            rgb.cut(0.0f, 255.0f);
            cimg_for(rgb, value, float)* value = static_cast<float>(double(*value) + offset);
            rgb.cut(0.0f, 255.0f);
            applyGamma(rgb, static_cast<float>(gamma), 0.0f, 0.0f);
            return true;
        });
    });
}

} // namespace NImage
