#include "ImageEffect/OImageWave.h"

namespace NImage {

#define OImageWave_PARAMETERS(P)                                                                             \
    P(Shape, choice(0, "Triangular,Sinusoidal"), label("Shape"))                                             \
    P(Amplitude, real(10.0, 0.0, 100.0, 0.01), label("Amplitude"))                                           \
    P(Frequency, real(75.0, 1.0, 100.0, 0.01), label("Frequency"))                                           \
    P(Angle, real(0.0, 0.0, 360.0, 0.01), label("Angle"))                                                    \
    P(ApplyToObjectLayer, inherited(), label("Apply to layer"))

ZAVREK_DEFINE_EFFECT(OImageWave, "MImageFilter", OImageWave_FIELDS, OImageWave_PARAMETERS,
                     EffectDefinition::unversionedEffect(type, "Wave", "Wave");)

} // namespace NImage
