#include "ImageEffect/MYCbCrBlur.h"

namespace NImage {

#define MYCbCrBlur_PARAMETERS(P)                                                                             \
    P(Luminance, real(0.0, 0.0, 100.0, 0.1), label("Luminance", "Luminance Channel"))                        \
    P(BlueChromiance, real(0.0, 0.0, 100.0, 0.1), label("Blue Chromiance", "Blue Chromiance Channel"))       \
    P(RedChromiance, real(0.0, 0.0, 100.0, 0.1), label("Red Chromiance", "Red Chromiance Channel"))

ZAVREK_DEFINE_EFFECT(MYCbCrBlur, "MChannelBlur", MYCbCrBlur_FIELDS, MYCbCrBlur_PARAMETERS,
                     EffectDefinition::subOperation(type, "YCbCr");)

} // namespace NImage
