#include "ImageEffect/OImageTint.h"

#include "ImageEffect/ParameterReactions.h"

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

} // namespace NImage
