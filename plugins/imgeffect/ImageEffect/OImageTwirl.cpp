#include "ImageEffect/OImageTwirl.h"

namespace NImage {

#define OImageTwirl_PARAMETERS(P)                                                                            \
    P(Amount, real(2.0, 0.0, 10.0, 0.01), undecorated())                                                     \
    P(CenterX, real(50.0, 0.0, 100.0, 0.01), undecorated())                                                  \
    P(CenterY, real(50.0, 0.0, 100.0, 0.01), undecorated())

ZAVREK_DEFINE_EFFECT(OImageTwirl, "MImageFilter", OImageTwirl_FIELDS, OImageTwirl_PARAMETERS)

} // namespace NImage
