#include "ImageEffect/OImageRipple.h"

namespace NImage {

#define OImageRipple_PARAMETERS(P)                                                                           \
    P(Amplitude, real(5.0, 0.0, 50.0, 0.1), label("Amplitude"))                                              \
    P(Frequency, real(10.0, 0.0, 100.0, 0.1), label("Frequency"))                                            \
    P(CenterX, real(50.0, 0.0, 100.0, 0.1), label("X Center"))                                               \
    P(CenterY, real(50.0, 0.0, 100.0, 0.1), label("Y Center"))                                               \
    P(ApplyToObjectLayer, inherited(), label("Apply to layer"))

ZAVREK_DEFINE_EFFECT(OImageRipple, "MImageFilter", OImageRipple_FIELDS, OImageRipple_PARAMETERS,
                     EffectDefinition::effect(type, "Ripple", "Ripple");)

} // namespace NImage
