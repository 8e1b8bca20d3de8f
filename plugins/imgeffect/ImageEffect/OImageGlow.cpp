#include "ImageEffect/OImageGlow.h"

namespace NImage {

#define OImageGlow_PARAMETERS(P)                                                                             \
    P(Amount, real(1.0, 0.0, 10.0, 0.01), label("Amount", "Amount of glow"))                                 \
    P(Radius, real(1.0, 0.0, 10.0, 0.01), label("Radius"))                                                   \
    P(Sharpness, real(10.0, 0.0, 100.0, 0.1), label("Sharpness"))                                            \
    P(Blending, real(1.0, 0.0, 1.0, 0.01), label("Blending"))

ZAVREK_DEFINE_EFFECT(OImageGlow, "MImageFilter", OImageGlow_FIELDS, OImageGlow_PARAMETERS,
                     EffectDefinition::effect(type, "Glow", "Glow");)

} // namespace NImage
