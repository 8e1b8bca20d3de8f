#include "ImageEffect/OImageLinearBlur.h"

#include "ImageEffect/EffectFrame.h"

namespace NImage {

#define OImageLinearBlur_PARAMETERS(P)                                                                       \
    P(Direction, choice(0, "Horizontal,Vertical"), label("Direction"))                                       \
    P(Amount, real(1.0, 0.0, 10.0, 0.01), label("Amount"))                                                   \
    P(ApplyToObjectLayer, inherited(), label("Apply to layer"))

ZAVREK_DEFINE_EFFECT(OImageLinearBlur, "MImageFilter", OImageLinearBlur_FIELDS, OImageLinearBlur_PARAMETERS,
                     EffectDefinition::effect(type, "Linear Blur", "Linear Blur");)

bool OImageLinearBlur::doExecute(const TaskShared& task)
{
    return runEffect(task, "Linear Blur", [&](NMedia::MImage& image, ToolkitImage& pixels) {
        if (isInterrupted(task))
            return false;
        const double amount = valueOf(getAmount(), task);
        const std::string direction = valueOf(getDirection(), task);
        if (aboutZero(amount))
            return true;
        (void)image.premultiply();
        const auto sigma = static_cast<float>(scaleToImageWidth(*this, task, amount));
        if (isInterrupted(task))
            return false;
        if (direction == "Horizontal")
            pixels.deriche(sigma, 0, 'x', 1);
        else if (direction == "Vertical")
            pixels.deriche(sigma, 0, 'y', 1);
        if (isInterrupted(task))
            return false;
        (void)image.unpremultiply();
        return true;
    });
}

} // namespace NImage
