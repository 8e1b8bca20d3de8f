#include "ImageEffect/OImageCartoon.h"

namespace NImage {

#define OImageCartoon_PARAMETERS(P)                                                                          \
    P(Smoothness, real(0.5, 0.0, 2.0, 0.01), undecorated())                                                  \
    P(Sharpness, real(5.0, 0.1, 100.0, 0.01), undecorated())                                                 \
    P(Threshold, real(15.0, 0.0, 100.0, 0.01), undecorated())                                                \
    P(Thickness, real(0.01, 0.0, 1.0, 0.01), undecorated())                                                  \
    P(Quantize, integer(100, 2, 256, 1), undecorated())

ZAVREK_DEFINE_EFFECT(OImageCartoon, "MImageFilter", OImageCartoon_FIELDS, OImageCartoon_PARAMETERS)

} // namespace NImage
