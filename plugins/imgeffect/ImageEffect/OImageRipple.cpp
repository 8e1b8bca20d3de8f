#include "ImageEffect/OImageRipple.h"

namespace NImage {

#define OImageRipple_PARAMETERS(P)                                                                           \
    P(Amplitude, real(5.0, 0.0, 50.0, 0.1), undecorated())                                                   \
    P(Frequency, real(10.0, 0.0, 100.0, 0.1), undecorated())                                                 \
    P(CenterX, real(50.0, 0.0, 100.0, 0.1), undecorated())                                                   \
    P(CenterY, real(50.0, 0.0, 100.0, 0.1), undecorated())

ZAVREK_DEFINE_EFFECT(OImageRipple, "MImageFilter", OImageRipple_FIELDS, OImageRipple_PARAMETERS)

} // namespace NImage
