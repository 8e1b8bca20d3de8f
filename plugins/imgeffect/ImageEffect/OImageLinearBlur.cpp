#include "ImageEffect/OImageLinearBlur.h"

namespace NImage {

#define OImageLinearBlur_PARAMETERS(P)                                                                       \
    P(Direction, choice(0, "Horizontal,Vertical"), label("Direction"))                                       \
    P(Amount, real(1.0, 0.0, 10.0, 0.01), label("Amount"))                                                   \
    P(ApplyToObjectLayer, inherited(), label("Apply to layer"))

ZAVREK_DEFINE_EFFECT(OImageLinearBlur, "MImageFilter", OImageLinearBlur_FIELDS, OImageLinearBlur_PARAMETERS,
                     EffectDefinition::effect(type, "Linear Blur", "Linear Blur");)

} // namespace NImage
