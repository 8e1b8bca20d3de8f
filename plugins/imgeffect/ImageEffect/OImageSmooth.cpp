#include "ImageEffect/OImageSmooth.h"

namespace NImage {

#define OImageSmooth_PARAMETERS(P)                                                                           \
    P(Radius, real(5.0, 0.0, 50.0, 0.1), label("Radius"))                                                    \
    P(Amount, real(6.0, 0.0, 100.0, 0.1), label("Amount", "Amount of smoothing"))                            \
    P(SmoothingType, choiceList(0, {"Guided", "Bilateral"}), label("Smoothing", "Smoothing Type"))

ZAVREK_DEFINE_EFFECT(OImageSmooth, "MImageFilter", OImageSmooth_FIELDS, OImageSmooth_PARAMETERS,
                     EffectDefinition::effect(type, "Smoothing", "Smoothing");)

} // namespace NImage
