#include "ImageEffect/OImageRedEye.h"

namespace NImage {

#define OImageRedEye_PARAMETERS(P)                                                                           \
    P(Threshold, real(0.2, 0.0, 1.0, 0.01), undecorated())                                                   \
    P(Smoothness, real(0.05, 0.0, 1.0, 0.01), undecorated())                                                 \
    P(Attenuation, real(0.0, 0.0, 1.0, 0.01), undecorated())

ZAVREK_DEFINE_EFFECT(OImageRedEye, "MImageFilter", OImageRedEye_FIELDS, OImageRedEye_PARAMETERS)

} // namespace NImage
