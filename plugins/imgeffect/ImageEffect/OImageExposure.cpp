#include "ImageEffect/OImageExposure.h"

#include "ImageEffect/EffectFrame.h"
#include "ImageEffect/PixelHelpers.h"
#include <algorithm>

namespace NImage {

#define OImageExposure_PARAMETERS(P)                                                                         \
    P(Exposure, real(1.0, 0.0, 10.0, 0.01), label("Exposure"))                                               \
    P(Offset, real(0.0, -255.0, 255.0, 0.1), label("Offset"))                                                \
    P(Gamma, real(1.0, 0.0, 10.0, 0.01), label("Gamma"))

ZAVREK_DEFINE_EFFECT(OImageExposure, "MImageFilter", OImageExposure_FIELDS, OImageExposure_PARAMETERS,
                     EffectDefinition::effect(type, "Exposure", "Exposure");)

bool OImageExposure::doExecute(const TaskShared& task)
{
    return runEffect(task, "Exposure", [&](NMedia::MImage&, ToolkitImage& pixels) {
        return onColourChannels(pixels, [&](ToolkitImage& rgb) {
            if (isInterrupted(task))
                return false;
            const double exposure = valueOf(getExposure(), task, 1.0);
            const double offset = valueOf(getOffset(), task);
            // A gamma of 0 would raise to an infinite power.
            const double gamma = std::max(0.01, valueOf(getGamma(), task, 1.0));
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
