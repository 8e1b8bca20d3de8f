#include "ImageEffect/OImageColorMask.h"

namespace NImage {

#define OImageColorMask_PARAMETERS(P)                                                                        \
    P(Method, choice(5, "RGB,Red,Green,Blue,Hue,Chromiance"), label("Channel"))                              \
    P(SelectColor, colour(0, 0, 0, 255), label("Color"))                                                     \
    P(Tolerance, real(0.4, 0.0, 1.0, 0.01), label("Tolerance"))                                              \
    P(Smoothness, real(0.01, 0.0, 1.0, 0.01), label("Smoothness"))                                           \
    P(Amount, real(0.0, 0.0, 1.0, 0.01), label("Opacity"))                                                   \
    P(Invert, toggle(false, ""), label("Invert"))

ZAVREK_DEFINE_EFFECT(OImageColorMask, "MImageFilter", OImageColorMask_FIELDS, OImageColorMask_PARAMETERS,
                     EffectDefinition::effect(type, "Color Mask", "Color Mask");)

} // namespace NImage
