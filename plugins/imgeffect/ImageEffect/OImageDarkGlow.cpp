#include "ImageEffect/OImageDarkGlow.h"

#include "ImageEffect/EffectFrame.h"
#include "ImageEffect/PixelRoutines.h"

namespace NImage {

ZAVREK_DEFINE_EFFECT(OImageDarkGlow, "MImageFilter", OImageDarkGlow_PARAMETERS,
                     EffectDefinition::effect(type, "Darks Glow", "Darks Glow");)

bool OImageDarkGlow::doExecute(const TaskShared& task)
{
    return runEffect(*this, task, [&](NMedia::MImage&, ToolkitImage& pixels) {
        const Params p = readParameters(task);
        return onColourChannels(pixels, [&](ToolkitImage& view) {
            const auto amount = static_cast<float>(p.Amount);
            const auto radius = static_cast<float>(scaleToImageWidth(*this, task, p.Radius));
            const auto sharpness = static_cast<float>(p.Sharpness);
            const auto blending = static_cast<float>(p.Blending);
            // The dark areas glow on the inverted frame, which is inverted back afterwards.
            invertValues(view, 0.0f);
            if (!screenGlowLayer(view, amount, radius, sharpness, blending,
                                 [&] { return isInterrupted(task); }))
                return false;
            invertValues(view, 0.0f);
            if (isInterrupted(task))
                return false;
            view.normalize(0.0f, 255.0f);
            return !isInterrupted(task);
        });
    });
}

} // namespace NImage
