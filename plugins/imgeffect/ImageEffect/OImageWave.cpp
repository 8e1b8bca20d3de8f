#include "ImageEffect/OImageWave.h"

namespace NImage {

#define OImageWave_PARAMETERS(P)                                                                             \
    P(Shape, choice(0, "Triangular,Sinusoidal"), undecorated())                                              \
    P(Amplitude, real(10.0, 0.0, 100.0, 0.01), undecorated())                                                \
    P(Frequency, real(75.0, 1.0, 100.0, 0.01), undecorated())                                                \
    P(Angle, real(0.0, 0.0, 360.0, 0.01), undecorated())

ZAVREK_DEFINE_EFFECT(OImageWave, "MImageFilter", OImageWave_FIELDS, OImageWave_PARAMETERS)

} // namespace NImage
