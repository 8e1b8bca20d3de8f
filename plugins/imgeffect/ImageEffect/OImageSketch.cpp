#include "ImageEffect/OImageSketch.h"

namespace NImage {

#define OImageSketch_PARAMETERS(P)                                                                           \
    P(Radius, real(1.0, 0.0, 10.0, 0.01), undecorated())                                                     \
    P(Threshold, real(90.0, 0.0, 100.0, 0.01), undecorated())                                                \
    P(Smoothness, real(1.0, 0.0, 10.0, 0.01), undecorated())

ZAVREK_DEFINE_EFFECT(OImageSketch, "MImageFilter", OImageSketch_FIELDS, OImageSketch_PARAMETERS)

} // namespace NImage
