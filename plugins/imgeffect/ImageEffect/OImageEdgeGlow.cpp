#include "ImageEffect/OImageEdgeGlow.h"

namespace NImage {

#define OImageEdgeGlow_PARAMETERS(P)                                                                         \
    P(Radius, real(0.5, 0.0, 10.0, 0.01), label("Radius"))                                                   \
    P(Brightness, real(1.5, 0.0, 10.0, 0.01), label("Brightness"))                                           \
    P(Blending, real(1.0, 0.0, 1.0, 0.01), label("Blending"))

ZAVREK_DEFINE_EFFECT(OImageEdgeGlow, "MImageFilter", OImageEdgeGlow_FIELDS, OImageEdgeGlow_PARAMETERS,
                     EffectDefinition::effect(type, "Edge Glow", "Edge Glow");)

} // namespace NImage
