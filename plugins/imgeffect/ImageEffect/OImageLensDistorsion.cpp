#include "ImageEffect/OImageLensDistorsion.h"

namespace NImage {

#define OImageLensDistorsion_PARAMETERS(P)                                                                   \
    P(Distorsion, real(0.0, -2.0, 2.0, 0.01), undecorated())                                                 \
    P(Zoom, real(0.0, -10.0, 10.0, 0.1), undecorated())

ZAVREK_DEFINE_EFFECT(OImageLensDistorsion, "MImageFilter", OImageLensDistorsion_FIELDS,
                     OImageLensDistorsion_PARAMETERS)

} // namespace NImage
