#include "ImageEffect/OImageVignette.h"

namespace NImage {

#define OImageVignette_PARAMETERS(P)                                                                         \
    P(Width, real(0.7, 0.0, 3.0, 0.01), label("Width"))                                                      \
    P(Height, real(0.7, 0.0, 3.0, 0.01), label("Height"))                                                    \
    P(Angle, real(0.0, 0.0, 360.0, 0.1), label("Angle"))                                                     \
    P(CenterX, real(0.0, -3.0, 3.0, 0.01), label("X Center"))                                                \
    P(CenterY, real(0.0, -3.0, 3.0, 0.01), label("Y Center"))                                                \
    P(Softness, real(1.0, 0.0, 1.0, 0.01), label("Softness"))                                                \
    P(Opacity, real(1.0, 0.0, 1.0, 0.01), label("Opacity"))                                                  \
    P(Color, colour(0, 0, 0, 255), label("Color"))

ZAVREK_DEFINE_EFFECT(OImageVignette, "MImageFilter", OImageVignette_FIELDS, OImageVignette_PARAMETERS,
                     EffectDefinition::effect(type, "Vignette", "Vignette");)

} // namespace NImage
