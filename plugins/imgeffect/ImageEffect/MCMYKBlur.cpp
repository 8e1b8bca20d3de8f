#include "ImageEffect/MCMYKBlur.h"

namespace NImage {

#define MCMYKBlur_PARAMETERS(P)                                                                              \
    P(Cyan, real(0.0, 0.0, 100.0, 0.1), label("Cyan", "Cyan Channel"))                                       \
    P(Magenta, real(0.0, 0.0, 100.0, 0.1), label("Magenta", "Magenta Channel"))                              \
    P(Yellow, real(0.0, 0.0, 100.0, 0.1), label("Yellow", "Yellow Channel"))                                 \
    P(Black, real(0.0, 0.0, 100.0, 0.1), label("Black", "Black Channel"))

ZAVREK_DEFINE_EFFECT(MCMYKBlur, "MChannelBlur", MCMYKBlur_FIELDS, MCMYKBlur_PARAMETERS,
                     EffectDefinition::subOperation(type, "CMYK");)

} // namespace NImage
