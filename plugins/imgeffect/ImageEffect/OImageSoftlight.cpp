#include "ImageEffect/OImageSoftlight.h"

namespace NImage {

#define OImageSoftlight_PARAMETERS(P)                                                                        \
    P(Range, real(0.6, 0.0, 1.0, 0.01), label("Range"))                                                      \
    P(Amplitude, real(0.5, 0.0, 1.5, 0.01), label("Intensity"))                                              \
    P(Softness, real(0.25, 0.0, 5.0, 0.01), label("Softness"))                                               \
    P(Blending, real(1.0, 0.0, 1.0, 0.01), label("Blending"))

ZAVREK_DEFINE_EFFECT_TYPE(OImageSoftlight, "MImageFilter", OImageSoftlight_FIELDS, OImageSoftlight_PARAMETERS,
                          EffectDefinition::effect(type, "Soft Light", "Soft Light");)

bool OImageSoftlight::initialize()
{
    MImageFilter::initialize();
    getPrivateOImageSoftlight()->AmplitudeFactor = 1.0f;
    getPrivateOImageSoftlight()->SoftnessFactor = 10.0f;
    createParameters();
    return true;
}

} // namespace NImage
