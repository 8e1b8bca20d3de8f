#include "ImageEffect/OImageExposure.h"

namespace NImage {

#define OImageExposure_PARAMETERS(P)                                                                         \
    P(Exposure, real(1.0, 0.0, 10.0, 0.01), undecorated())                                                   \
    P(Offset, real(0.0, -255.0, 255.0, 0.1), undecorated())                                                  \
    P(Gamma, real(1.0, 0.0, 10.0, 0.01), undecorated())

ZAVREK_DEFINE_EFFECT(OImageExposure, "MImageFilter", OImageExposure_FIELDS, OImageExposure_PARAMETERS)

} // namespace NImage
