#include "ImageEffect/OImageUnsharpMask.h"

#include "ImageEffect/EffectFrame.h"
#include "ImageEffect/PixelRoutines.h"

namespace NImage {

#define OImageUnsharpMask_PARAMETERS(P)                                                                      \
    P(Sharpness, real(0.15, 0.0, 1.0, 0.01), label("Sharpness", "The amount of sharpness"))                  \
    P(Radius, real(0.05, 0.0, 1.0, 0.01), label("Radius", "Unsharp mask radius"))

ZAVREK_DEFINE_EFFECT(OImageUnsharpMask, "MImageFilter", OImageUnsharpMask_FIELDS,
                     OImageUnsharpMask_PARAMETERS,
                     EffectDefinition::effect(type, "Unsharp Mask", "Unsharp Mask");)

bool OImageUnsharpMask::doExecute(const TaskShared& task)
{
    return runEffect(task, "Unsharp Mask", [&](NMedia::MImage&, ToolkitImage& pixels) {
        // Pixels of the processed frame, not a share of its width.
        const auto sigma = static_cast<float>(valueOf(getRadius(), task) * 100.0);
        const auto amount = static_cast<float>(valueOf(getSharpness(), task) * 10.0);
        if (isInterrupted(task))
            return false;
        if (amount > 0.0f)
            unsharpMaskImage(pixels, sigma, amount);
        return !isInterrupted(task);
    });
}

} // namespace NImage
