#include "ImageEffect/OImageDarkGlow.h"

#include "ImageEffect/EffectFrame.h"
#include "ImageEffect/PixelRoutines.h"

namespace NImage {

#define OImageDarkGlow_PARAMETERS(P)                                                                         \
    P(Amount, real(1.0, 0.0, 10.0, 0.01), label("Amount", "Amount of glow"))                                 \
    P(Radius, real(1.0, 0.0, 10.0, 0.01), label("Radius"))                                                   \
    P(Sharpness, real(0.0, 0.0, 100.0, 0.1), label("Sharpness"))                                             \
    P(Blending, real(1.0, 0.0, 1.0, 0.01), label("Blending"))

ZAVREK_DEFINE_EFFECT(OImageDarkGlow, "MImageFilter", OImageDarkGlow_FIELDS, OImageDarkGlow_PARAMETERS,
                     EffectDefinition::effect(type, "Darks Glow", "Darks Glow");)

bool OImageDarkGlow::doExecute(const TaskShared& task)
{
    return runEffect(task, "Darks Glow", [&](NMedia::MImage&, ToolkitImage& pixels) {
        return onColourChannels(pixels, [&](ToolkitImage& view) {
            const auto amount = static_cast<float>(valueOf(getAmount(), task, 1.0));
            const auto radius =
                static_cast<float>(scaleToImageWidth(*this, task, valueOf(getRadius(), task)));
            const auto sharpness = static_cast<float>(valueOf(getSharpness(), task));
            const auto blending = static_cast<float>(valueOf(getBlending(), task, 1.0));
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
