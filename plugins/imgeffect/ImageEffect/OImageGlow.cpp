#include "ImageEffect/OImageGlow.h"

#include "ImageEffect/EffectFrame.h"
#include "ImageEffect/PixelRoutines.h"

namespace NImage {

#define OImageGlow_PARAMETERS(P)                                                                             \
    P(Amount, real(1.0, 0.0, 10.0, 0.01), label("Amount", "Amount of glow"))                                 \
    P(Radius, real(1.0, 0.0, 10.0, 0.01), label("Radius"))                                                   \
    P(Sharpness, real(10.0, 0.0, 100.0, 0.1), label("Sharpness"))                                            \
    P(Blending, real(1.0, 0.0, 1.0, 0.01), label("Blending"))

ZAVREK_DEFINE_EFFECT(OImageGlow, "MImageFilter", OImageGlow_FIELDS, OImageGlow_PARAMETERS,
                     EffectDefinition::effect(type, "Glow", "Glow");)

bool OImageGlow::doExecute(const TaskShared& task)
{
    return runEffect(task, "Glow", [&](NMedia::MImage&, ToolkitImage& pixels) {
        return onColourChannels(pixels, [&](ToolkitImage& view) {
            if (isInterrupted(task))
                return false;
            const auto amount = static_cast<float>(valueOf(getAmount(), task, 1.0));
            const auto radius =
                static_cast<float>(scaleToImageWidth(*this, task, valueOf(getRadius(), task)));
            const auto sharpness = static_cast<float>(valueOf(getSharpness(), task));
            const auto blending = static_cast<float>(valueOf(getBlending(), task, 1.0));
            if (!screenGlowLayer(view, amount, radius, sharpness, blending,
                                 [&] { return isInterrupted(task); }))
                return false;
            return true;
        });
    });
}

} // namespace NImage
