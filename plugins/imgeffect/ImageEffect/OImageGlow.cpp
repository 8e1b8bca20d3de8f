#include "ImageEffect/OImageGlow.h"

#include "ImageEffect/EffectFrame.h"
#include "ImageEffect/PixelRoutines.h"

namespace NImage {

ZAVREK_DEFINE_EFFECT(OImageGlow, "MImageFilter", OImageGlow_PARAMETERS,
                     EffectDefinition::effect(type, "Glow", "Glow");)

bool OImageGlow::doExecute(const TaskShared& task)
{
    return runEffect(*this, task, [&](NMedia::MImage&, ToolkitImage& pixels) {
        const Params p = readParameters(task);
        return onColourChannels(pixels, [&](ToolkitImage& view) {
            if (isInterrupted(task))
                return false;
            const auto amount = static_cast<float>(p.Amount);
            const auto radius = static_cast<float>(scaleToImageWidth(*this, task, p.Radius));
            const auto sharpness = static_cast<float>(p.Sharpness);
            const auto blending = static_cast<float>(p.Blending);
            if (!screenGlowLayer(view, amount, radius, sharpness, blending,
                                 [&] { return isInterrupted(task); }))
                return false;
            return true;
        });
    });
}

} // namespace NImage
