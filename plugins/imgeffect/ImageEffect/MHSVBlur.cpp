#include "ImageEffect/MHSVBlur.h"

namespace NImage {

#define MHSVBlur_PARAMETERS(P)                                                                               \
    P(Hue, real(0.0, 0.0, 100.0, 0.1), label("Hue", "Hue Channel"))                                          \
    P(Saturation, real(0.0, 0.0, 100.0, 0.1), label("Saturation", "Saturation Channel"))                     \
    P(Value, real(0.0, 0.0, 100.0, 0.1), label("Value", "Value Channel"))

ZAVREK_DEFINE_EFFECT(MHSVBlur, "MChannelBlur", MHSVBlur_FIELDS, MHSVBlur_PARAMETERS,
                     EffectDefinition::subOperation(type, "HSV");)

} // namespace NImage
