#include "ImageEffect/OImageEdgeGlow.h"

namespace NImage {

#define OImageEdgeGlow_PARAMETERS(P)                                                                         \
    P(Brightness, real(1.5, 0.0, 10.0, 0.01), undecorated())                                                 \
    P(Radius, real(0.5, 0.0, 10.0, 0.01), undecorated())                                                     \
    P(Blending, real(1.0, 0.0, 1.0, 0.01), undecorated())

ZAVREK_DEFINE_EFFECT(OImageEdgeGlow, "MImageFilter", OImageEdgeGlow_FIELDS, OImageEdgeGlow_PARAMETERS)

} // namespace NImage
