#include "ImageEffect/OImageBlur.h"

#include "ImageEffect/EffectFrame.h"
#include "ImageEffect/PixelRoutines.h"

namespace NImage {

#define OImageBlur_PARAMETERS(P)                                                                             \
    P(Amount, real(1.0, 0.0, 10.0, 0.01), label("Amount", "The amount of blur"))                             \
    P(BlurAlpha, toggle(true, ""), label("Blur Alpha", "Blur alpha channel").hidden())                       \
    P(ApplyToObjectLayer, inherited(), label("Apply to layer"))

ZAVREK_DEFINE_EFFECT(OImageBlur, "MImageFilter", OImageBlur_FIELDS, OImageBlur_PARAMETERS,
                     EffectDefinition::effect(type, "Blur", "Blur");)

bool OImageBlur::doExecute(const TaskShared& task)
{
    return runEffect(task, "Blur", [&](NMedia::MImage& image, ToolkitImage& pixels) {
        if (isInterrupted(task))
            return false;
        const double amount = valueOf(getAmount(), task);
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
