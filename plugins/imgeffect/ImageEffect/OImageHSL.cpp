#include "ImageEffect/OImageHSL.h"

namespace NImage {

#define OImageHSL_PARAMETERS(P)                                                                              \
    P(Hue, real(0.0, -180.0, 180.0, 0.1), undecorated())                                                     \
    P(Saturation, real(0.0, -1.0, 1.0, 0.1), undecorated())                                                  \
    P(Lightness, real(0.0, -1.0, 1.0, 0.1), undecorated())

ZAVREK_DEFINE_EFFECT(OImageHSL, "MImageFilter", OImageHSL_FIELDS, OImageHSL_PARAMETERS)

} // namespace NImage
