#include "ImageEffect/OImageBlur.h"

namespace NImage {

#define OImageBlur_PARAMETERS(P)                                                                             \
    P(Amount, real(1.0, 0.0, 10.0, 0.01), label("Amount", "The amount of blur"))                             \
    P(BlurAlpha, toggle(true, ""), label("Blur Alpha", "Blur alpha channel").hidden())                       \
    P(ApplyToObjectLayer, inherited(), label("Apply to layer"))

ZAVREK_DEFINE_EFFECT(OImageBlur, "MImageFilter", OImageBlur_FIELDS, OImageBlur_PARAMETERS,
                     EffectDefinition::effect(type, "Blur", "Blur");)

} // namespace NImage
