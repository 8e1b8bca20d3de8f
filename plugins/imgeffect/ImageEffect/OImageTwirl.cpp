#include "ImageEffect/OImageTwirl.h"

namespace NImage {

#define OImageTwirl_PARAMETERS(P)                                                                            \
    P(Amount, real(2.0, 0.0, 10.0, 0.01), label("Amount"))                                                   \
    P(CenterX, real(50.0, 0.0, 100.0, 0.01), label("X Center"))                                              \
    P(CenterY, real(50.0, 0.0, 100.0, 0.01), label("Y Center"))                                              \
    P(ApplyToObjectLayer, inherited(), label("Apply to layer"))

ZAVREK_DEFINE_EFFECT(OImageTwirl, "MImageFilter", OImageTwirl_FIELDS, OImageTwirl_PARAMETERS,
                     EffectDefinition::effect(type, "Twirl", "Twirl");)

} // namespace NImage
