#include "ImageEffect/MLabBlur.h"

namespace NImage {

#define MLabBlur_PARAMETERS(P)                                                                               \
    P(Lightness, real(0.0, 0.0, 100.0, 0.1), label("Lightness", "Lightness Channel"))                        \
    P(a, real(0.0, 0.0, 100.0, 0.1), label("a", "A Channel"))                                                \
    P(b, real(0.0, 0.0, 100.0, 0.1), label("b", "B Channel"))

ZAVREK_DEFINE_EFFECT(MLabBlur, "MChannelBlur", MLabBlur_FIELDS, MLabBlur_PARAMETERS,
                     EffectDefinition::subOperation(type, "Lab");)

} // namespace NImage
