#include "ImageEffect/OImageLinearBlur.h"

#include "ImageEffect/EffectFrame.h"

namespace NImage {

ZAVREK_DEFINE_EFFECT(OImageLinearBlur, "MImageFilter", OImageLinearBlur_PARAMETERS,
                     EffectDefinition::effect(type, "Linear Blur", "Linear Blur");)

bool OImageLinearBlur::doExecute(const TaskShared& task)
{
    return runEffect(*this, task, [&](NMedia::MImage& image, ToolkitImage& pixels) {
        const Params p = readParameters(task);
        if (isInterrupted(task))
            return false;
        const double amount = p.Amount;
        const std::string direction = p.Direction.item;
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
