#include "ImageEffect/MRGBBlur.h"

namespace NImage {

#define MRGBBlur_PARAMETERS(P)                                                                               \
    P(Red, real(0.0, 0.0, 100.0, 0.1), label("Red", "Red Channel"))                                          \
    P(Green, real(0.0, 0.0, 100.0, 0.1), label("Green", "Green Channel"))                                    \
    P(Blue, real(0.0, 0.0, 100.0, 0.1), label("Blue", "Blue Channel"))

ZAVREK_DEFINE_EFFECT(MRGBBlur, "MChannelBlur", MRGBBlur_FIELDS, MRGBBlur_PARAMETERS,
                     EffectDefinition::subOperation(type, "RGB");)

} // namespace NImage
