#include "ImageEffect/OImageLinearColorGradient.h"

namespace NImage {

#define OImageLinearColorGradient_PARAMETERS(P)                                                              \
    P(Opacity, real(1.0, 0.0, 1.0, 0.01), undecorated())                                                     \
    P(Angle, real(0.0, 0.0, 360.0, 1.0), undecorated())                                                      \
    P(FirstColorWidth, real(0.0, 0.0, 1.0, 0.01), undecorated())                                             \
    P(SecondColorWidth, real(1.0, 0.0, 1.0, 0.01), undecorated())                                            \
    P(Blending, blendModes(0), undecorated())                                                                \
    P(FirstColor, colour(0, 0, 0, 255), undecorated())                                                       \
    P(SecondColor, colour(255, 255, 255, 255), undecorated())

ZAVREK_DEFINE_EFFECT(OImageLinearColorGradient, "MImageFilter", OImageLinearColorGradient_FIELDS,
                     OImageLinearColorGradient_PARAMETERS)

} // namespace NImage
