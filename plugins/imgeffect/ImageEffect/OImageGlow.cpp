#include "ImageEffect/OImageGlow.h"

namespace NImage {

#define OImageGlow_PARAMETERS(P)                                                                             \
    P(Amount, real(1.0, 0.0, 10.0, 0.01), undecorated())                                                     \
    P(Radius, real(1.0, 0.0, 10.0, 0.01), undecorated())                                                     \
    P(Sharpness, real(10.0, 0.0, 100.0, 0.1), undecorated())                                                 \
    P(Blending, real(1.0, 0.0, 1.0, 0.01), undecorated())

ZAVREK_DEFINE_EFFECT(OImageGlow, "MImageFilter", OImageGlow_FIELDS, OImageGlow_PARAMETERS)

} // namespace NImage
