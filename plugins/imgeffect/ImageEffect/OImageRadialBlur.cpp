#include "ImageEffect/OImageRadialBlur.h"

#include "ImageEffect/EffectFrame.h"
#include "ImageEffect/PolarResampling.h"

namespace NImage {

ZAVREK_DEFINE_EFFECT(OImageRadialBlur, "MImageFilter", OImageRadialBlur_PARAMETERS,
                     EffectDefinition::effect(type, "Radial Blur", "Radial Blur");)

bool OImageRadialBlur::doExecute(const TaskShared& task)
{
    return runEffect(*this, task, [&](NMedia::MImage& image, ToolkitImage& pixels) {
        const Params p = readParameters(task);
        const int level = std::max<int32_t>(1, p.Level);
        const double amount = p.Amount;
        if (aboutZero(amount))
            return true;
        const auto sigma = static_cast<float>(scaleToImageWidth(*this, task, amount));
        const Centre centre = centreOf(*this, task, p.CenterX, p.CenterY);
        if (isInterrupted(task))
            return false;
        return inPolarForm(task, image, pixels, centre, level, [&] {
            pixels.deriche(sigma, 0, 'x', 1);
            return true;
        });
    });
}

} // namespace NImage
