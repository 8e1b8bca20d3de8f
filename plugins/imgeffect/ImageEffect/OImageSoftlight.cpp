#include "ImageEffect/OImageSoftlight.h"

namespace NImage {

#define OImageSoftlight_PARAMETERS(P)                                                                        \
    P(Range, real(0.6, 0.0, 1.0, 0.01), undecorated())                                                       \
    P(Amplitude, real(0.5, 0.0, 1.5, 0.01), undecorated())                                                   \
    P(Softness, real(0.25, 0.0, 5.0, 0.01), undecorated())                                                   \
    P(Blending, real(1.0, 0.0, 1.0, 0.01), undecorated())

ZAVREK_DEFINE_EFFECT_TYPE(OImageSoftlight, "MImageFilter", OImageSoftlight_FIELDS, OImageSoftlight_PARAMETERS)

bool OImageSoftlight::initialize()
{
    MImageFilter::initialize();
    getPrivateOImageSoftlight()->AmplitudeFactor = 1.0f;
    getPrivateOImageSoftlight()->SoftnessFactor = 10.0f;
    createParameters();
    return true;
}

} // namespace NImage
