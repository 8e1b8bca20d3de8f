#include "ImageEffect/OImageNoiseBlur.h"

namespace NImage {

#define OImageNoiseBlur_PARAMETERS(P)                                                                        \
    P(Amount, real(1.0, 0.0, 10.0, 0.01), label("Amount"))                                                   \
    P(ApplyToObjectLayer, inherited(), label("Apply to layer"))

ZAVREK_DEFINE_EFFECT(OImageNoiseBlur, "MImageFilter", OImageNoiseBlur_FIELDS, OImageNoiseBlur_PARAMETERS,
                     EffectDefinition::effect(type, "Spread", "Spread");)

} // namespace NImage
