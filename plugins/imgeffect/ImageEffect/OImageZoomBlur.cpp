#include "ImageEffect/OImageZoomBlur.h"

namespace NImage {

#define OImageZoomBlur_PARAMETERS(P)                                                                         \
    P(Magnification, real(0.2, -1.0, 1.0, 0.01), label("Magnification", "Magnification of zoom blur"))       \
    P(Amount, real(1.0, 0.0, 10.0, 0.01), label("Amount", "Amount of zoom blur"))                            \
    P(CenterX, real(50.0, 0.0, 100.0, 0.1), label("X Center"))                                               \
    P(CenterY, real(50.0, 0.0, 100.0, 0.1), label("Y Center"))                                               \
    P(ApplyToObjectLayer, inherited(), label("Apply to layer"))

ZAVREK_DEFINE_EFFECT(OImageZoomBlur, "MImageFilter", OImageZoomBlur_FIELDS, OImageZoomBlur_PARAMETERS,
                     EffectDefinition::effect(type, "Zoom Blur", "Zoom Blur");)

} // namespace NImage
