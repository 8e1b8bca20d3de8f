#include "ImageEffect/OImageAngularBlur.h"

namespace NImage {

#define OImageAngularBlur_PARAMETERS(P)                                                                      \
    P(Amount, real(1.0, 0.0, 10.0, 0.01), label("Amount", "Amount of angular blur"))                         \
    P(CenterX, real(50.0, 0.0, 100.0, 0.1), label("X Center"))                                               \
    P(CenterY, real(50.0, 0.0, 100.0, 0.1), label("Y Center"))                                               \
    P(Level, integer(4, 1, 50, 1), label("Level").hidden())                                                  \
    P(ApplyToObjectLayer, inherited(), label("Apply to layer"))

ZAVREK_DEFINE_EFFECT(OImageAngularBlur, "MImageFilter", OImageAngularBlur_FIELDS,
                     OImageAngularBlur_PARAMETERS,
                     EffectDefinition::effect(type, "Angular Blur", "Angular Blur");)

} // namespace NImage
