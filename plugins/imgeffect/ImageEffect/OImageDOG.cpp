#include "ImageEffect/OImageDOG.h"

namespace NImage {

#define OImageDOG_PARAMETERS(P)                                                                              \
    P(Sigma1, real(1.0, 0.0, 10.0, 0.01), label("Radius 1"))                                                 \
    P(Sigma2, real(2.0, 0.0, 10.0, 0.01), label("Radius 2"))                                                 \
    P(Invert, toggle(false, ""), label("Invert"))

ZAVREK_DEFINE_EFFECT(OImageDOG, "MImageFilter", OImageDOG_FIELDS, OImageDOG_PARAMETERS,
                     EffectDefinition::effect(type, "DoG", "Difference of Gaussians");)

} // namespace NImage
