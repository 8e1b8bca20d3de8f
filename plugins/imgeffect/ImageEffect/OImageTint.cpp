#include "ImageEffect/OImageTint.h"

#include "ImageEffect/ColourRoutines.h"
#include "ImageEffect/EffectFrame.h"
#include "ImageEffect/GradientMap.h"
#include "ImageEffect/ParameterReactions.h"
#include "ImageEffect/PixelRoutines.h"

#include <string>
#include <vector>

namespace NImage {

#define OImageTint_PARAMETERS(P)                                                                             \
    P(Color, colour(255, 255, 255, 255), label("Color"))                                                     \
    P(Amount, real(0.5, 0.0, 1.0, 0.01), label("Amount"))                                                    \
    P(PreserveBrightness, toggle(true, ""), label("Preserve Brightness").hidden())                           \
    P(TintVarianceGroup, group(true), groupLabel("Blending"))                                                \
    P(VarianceType, choice(1, "No Blending,Lightness,Chromiance"),                                           \
      label("Channel").inGroup("TintVarianceGroup"))                                                         \
    P(VarianceContrast, real(0.0, 0.0, 50.0, 0.1), label("Contrast").inGroup("TintVarianceGroup"))           \
    P(InverseVariance, toggle(false, ""), label("Invert").inGroup("TintVarianceGroup"))

ZAVREK_DEFINE_EFFECT(OImageTint, "MImageFilter", OImageTint_FIELDS, OImageTint_PARAMETERS,
                     EffectDefinition::effect(type, "Tint", "Tint");)

bool OImageTint::doParameterChanged(const ParameterShared& parameter, const ContextShared& change)
{
    NProcess::OperationContextShared context;
    if (!acceptsChange(parameter, change, context))
        return false;
    const auto type = getVarianceType();
    if (!type || parameter != type)
        return true;
    const bool blends = type->getValue(context) != NoBlending;
    if (const auto contrast = getVarianceContrast())
        contrast->setIsEnabledValue(blends);
    if (const auto inverse = getInverseVariance())
        inverse->setIsEnabledValue(blends);
    return true;
}

bool OImageTint::doExecute(const TaskShared& task)
{
    return runEffect(task, "Tint", [&](NMedia::MImage&, ToolkitImage& pixels) {
        if (isInterrupted(task))
            return false;
        const std::vector<NCore::RGBColor> stops = {NCore::RGBColor{0, 0, 0, 255}, valueOf(getColor(), task),
                                                    NCore::RGBColor{255, 255, 255, 255}};
        const std::string variance = valueOf(getVarianceType(), task);
        const double contrast = valueOf(getVarianceContrast(), task);
        const bool inverse = valueOf(getInverseVariance(), task);
        const auto amount = static_cast<float>(valueOf(getAmount(), task));
        const bool preserve = valueOf(getPreserveBrightness(), task, true);
        return onColourChannels(pixels, [&](ToolkitImage& rgb) {
            ToolkitImage weight;
            if (variance == "Lightness") {
                weight = valuePlane(rgb);
            } else if (variance == "Chromiance") {
                const ToolkitImage chroma = rgb.get_RGBtoYCbCr();
                weight.assign(rgb.width(), rgb.height(), rgb.depth(), 1);
                cimg_forXYZ(weight, x, y, z) weight(x, y, z) =
                    (chroma(x, y, z, 1) + chroma(x, y, z, 2)) / 2.0f;
            }
            if (!weight.is_empty()) {
                if (!aboutZero(contrast)) {
                    weight.normalize(0.0f, 255.0f);
                    adjustContrast(weight, static_cast<float>(contrast), 0.5f);
                }
                if (inverse)
                    invertValues(weight, 0.0f);
                weight.normalize(0.0f, 1.0f);
            }
            applyGradientMap(rgb, stops, amount, preserve, weight.is_empty() ? nullptr : &weight);
            return true;
        });
    });
}

} // namespace NImage
