#include "ImageEffect/OImageRadialBlur.h"

#include "ImageEffect/EffectFrame.h"
#include "ImageEffect/PolarResampling.h"

namespace NImage {

#define OImageRadialBlur_PARAMETERS(P)                                                                       \
    P(Amount, real(1.0, 0.0, 10.0, 0.01), label("Amount", "Amount of radial blur"))                          \
    P(CenterX, real(50.0, 0.0, 100.0, 0.1), label("X Center"))                                               \
    P(CenterY, real(50.0, 0.0, 100.0, 0.1), label("Y Center"))                                               \
    P(Level, integer(4, 1, 50, 1), label("Level"))                                                           \
    P(ApplyToObjectLayer, inherited(), label("Apply to layer"))

ZAVREK_DEFINE_EFFECT(OImageRadialBlur, "MImageFilter", OImageRadialBlur_FIELDS, OImageRadialBlur_PARAMETERS,
                     EffectDefinition::effect(type, "Radial Blur", "Radial Blur");)

bool OImageRadialBlur::doExecute(const TaskShared& task)
{
    return runEffect(task, "Radial Blur", [&](NMedia::MImage& image, ToolkitImage& pixels) {
        const int level = polarLevelOf(getLevel(), task);
        const double amount = valueOf(getAmount(), task);
        if (aboutZero(amount))
            return true;
        const auto sigma = static_cast<float>(scaleToImageWidth(*this, task, amount));
        const Centre centre = centreOf(*this, task);
        if (isInterrupted(task))
            return false;
        return inPolarForm(task, image, pixels, centre, level, [&] {
            pixels.deriche(sigma, 0, 'x', 1);
            return true;
        });
    });
}

} // namespace NImage
