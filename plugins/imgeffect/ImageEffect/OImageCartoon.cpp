#include "ImageEffect/OImageCartoon.h"

namespace NImage {

#define OImageCartoon_PARAMETERS(P)                                                                          \
    P(Smoothness, real(0.5, 0.0, 2.0, 0.01), label("Smoothness"))                                            \
    P(Sharpness, real(5.0, 0.1, 100.0, 0.01), label("Sharpness"))                                            \
    P(Threshold, real(15.0, 0.0, 100.0, 0.01), label("Threshold"))                                           \
    P(Thickness, real(0.01, 0.0, 1.0, 0.01), label("Thickness"))                                             \
    P(Quantize, integer(100, 2, 256, 1), label("Colors"))

ZAVREK_DEFINE_EFFECT(OImageCartoon, "MImageFilter", OImageCartoon_FIELDS, OImageCartoon_PARAMETERS,
                     EffectDefinition::unversionedEffect(type, "Cartoon", "Cartoon");)

} // namespace NImage
