#include "ImageEffect/OImageSoftGlow.h"

namespace NImage {

#define OImageSoftGlow_PARAMETERS(P)                                                                         \
    P(Radius, real(2.0, 0.0, 10.0, 0.01), undecorated())                                                     \
    P(Edges, real(5.0, 0.0, 10.0, 0.01), undecorated())

ZAVREK_DEFINE_EFFECT(OImageSoftGlow, "MImageFilter", OImageSoftGlow_FIELDS, OImageSoftGlow_PARAMETERS)

} // namespace NImage
