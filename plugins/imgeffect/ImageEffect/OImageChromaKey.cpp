#include "ImageEffect/OImageChromaKey.h"

namespace NImage {

#define OImageChromaKey_PARAMETERS(P)                                                                        \
    P(Color, colour(51, 161, 71, 255), label("Color"))                                                       \
    P(Tolerance, real(0.0, 0.0, 1.0, 0.01), label("Tolerance"))                                              \
    P(Softness, real(0.15, 0.0, 0.5, 0.01), label("Softness"))                                               \
    P(Falloff, real(1.0, 1.0, 10.0, 0.1), label("Sharpness"))                                                \
    P(Feather, real(0.0, 0.0, 1.0, 0.01), label("Feather"))                                                  \
    P(Despill, toggle(true, ""), label("Spill Suppression"))                                                 \
    P(SpillColor, colour(128, 128, 128, 255), label("Spill Replacement"))

ZAVREK_DEFINE_EFFECT(OImageChromaKey, "MImageFilter", OImageChromaKey_FIELDS, OImageChromaKey_PARAMETERS,
                     EffectDefinition::effect(type, "Chroma Key", "Chroma Key");)

} // namespace NImage
