#include "ImageEffect/OImageSharpen.h"

namespace NImage {

#define OImageSharpen_PARAMETERS(P)                                                                          \
    P(Sharpness, real(0.15, 0.0, 1.0, 0.01), label("Sharpness", "The amount of sharpness"))

ZAVREK_DEFINE_EFFECT(OImageSharpen, "MImageFilter", OImageSharpen_FIELDS, OImageSharpen_PARAMETERS,
                     EffectDefinition::effect(type, "Sharpen", "Sharpen");)

} // namespace NImage
