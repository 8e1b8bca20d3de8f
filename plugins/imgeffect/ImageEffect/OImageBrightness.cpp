#include "ImageEffect/OImageBrightness.h"

namespace NImage {

#define OImageBrightness_PARAMETERS(P)                                                                       \
    P(Brightness, real(0.0, -100.0, 100.0, 0.1), label("Brightness", "The amount of brightness"))            \
    P(Contrast, real(0.0, -50.0, 50.0, 0.1), label("Contrast", "The amount of contrast"))                    \
    P(ContrastMidPoint, real(0.5, 0.0, 1.0, 0.1), label("Mid Point", "The contrast mid point"))

ZAVREK_DEFINE_EFFECT(OImageBrightness, "MImageFilter", OImageBrightness_FIELDS, OImageBrightness_PARAMETERS,
                     EffectDefinition::effect(type, "Brightness and Contrast", "Brightness and Contrast");)

} // namespace NImage
