#include "ImageEffect/OImageDOG.h"

namespace NImage {

#define OImageDOG_PARAMETERS(P)                                                                              \
    P(Sigma1, real(1.0, 0.0, 10.0, 0.01), undecorated())                                                     \
    P(Sigma2, real(2.0, 0.0, 10.0, 0.01), undecorated())                                                     \
    P(Invert, toggle(false, ""), undecorated())

ZAVREK_DEFINE_EFFECT(OImageDOG, "MImageFilter", OImageDOG_FIELDS, OImageDOG_PARAMETERS)

} // namespace NImage
