#include "ImageEffect/OImageHSL.h"

namespace NImage {

#define OImageHSL_PARAMETERS(P)                                                                              \
    P(Hue, real(0.0, -180.0, 180.0, 0.1), label("Hue"))                                                      \
    P(Saturation, real(0.0, -1.0, 1.0, 0.1), label("Saturation"))                                            \
    P(Lightness, real(0.0, -1.0, 1.0, 0.1), label("Lightness"))

ZAVREK_DEFINE_EFFECT(OImageHSL, "MImageFilter", OImageHSL_FIELDS, OImageHSL_PARAMETERS,
                     EffectDefinition::effect(type, "Hue, Saturation, Lightness",
                                              "Hue, Saturation, Lightness");)

} // namespace NImage
