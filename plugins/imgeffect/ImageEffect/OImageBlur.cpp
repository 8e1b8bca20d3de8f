#include "ImageEffect/OImageBlur.h"

#include "ImageEffect/EffectFrame.h"
#include "ImageEffect/PixelRoutines.h"

namespace NImage {

ZAVREK_DEFINE_EFFECT(OImageBlur, "MImageFilter", OImageBlur_PARAMETERS,
                     EffectDefinition::effect(type, "Blur", "Blur");)

bool OImageBlur::doExecute(const TaskShared& task)
{
    return runEffect(*this, task, [&](NMedia::MImage& image, ToolkitImage& pixels) {
        const Params p = readParameters(task);
        if (isInterrupted(task))
            return false;
        const double amount = p.Amount;
        if (aboutZero(amount))
            return true;
        (void)image.premultiply();
        const auto sigma = static_cast<float>(scaleToImageWidth(*this, task, amount));
        // The blurred frame keeps its darkest and brightest values.
        blurImage(pixels, sigma, true);
        (void)image.unpremultiply();
        return true;
    });
}

} // namespace NImage
