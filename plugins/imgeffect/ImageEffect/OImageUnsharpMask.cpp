#include "ImageEffect/OImageUnsharpMask.h"

#include "ImageEffect/EffectFrame.h"
#include "ImageEffect/PixelRoutines.h"

namespace NImage {

ZAVREK_DEFINE_EFFECT(OImageUnsharpMask, "MImageFilter", OImageUnsharpMask_PARAMETERS,
                     EffectDefinition::effect(type, "Unsharp Mask", "Unsharp Mask");)

bool OImageUnsharpMask::doExecute(const TaskShared& task)
{
    return runEffect(*this, task, [&](NMedia::MImage&, ToolkitImage& pixels) {
        const Params p = readParameters(task);
        // Pixels of the processed frame, not a share of its width.
        const auto sigma = static_cast<float>(p.Radius * 100.0);
        const auto amount = static_cast<float>(p.Sharpness * 10.0);
        if (isInterrupted(task))
            return false;
        if (amount > 0.0f)
            unsharpMaskImage(pixels, sigma, amount);
        return !isInterrupted(task);
    });
}

} // namespace NImage
