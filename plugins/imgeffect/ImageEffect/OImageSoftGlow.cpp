#include "ImageEffect/OImageSoftGlow.h"

namespace NImage {

#define OImageSoftGlow_PARAMETERS(P)                                                                         \
    P(Radius, real(2.0, 0.0, 10.0, 0.01), label("Radius"))                                                   \
    P(Edges, real(5.0, 0.0, 10.0, 0.01), label("Edges"))

ZAVREK_DEFINE_EFFECT(OImageSoftGlow, "MImageFilter", OImageSoftGlow_FIELDS, OImageSoftGlow_PARAMETERS,
                     EffectDefinition::effect(type, "Soft Glow", "Soft Glow");)

} // namespace NImage
