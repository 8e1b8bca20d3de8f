#include "ImageEffect/OImageUnsharpMask.h"

namespace NImage {

#define OImageUnsharpMask_PARAMETERS(P)                                                                      \
    P(Sharpness, real(0.15, 0.0, 1.0, 0.01), label("Sharpness", "The amount of sharpness"))                  \
    P(Radius, real(0.05, 0.0, 1.0, 0.01), label("Radius", "Unsharp mask radius"))

ZAVREK_DEFINE_EFFECT(OImageUnsharpMask, "MImageFilter", OImageUnsharpMask_FIELDS,
                     OImageUnsharpMask_PARAMETERS,
                     EffectDefinition::effect(type, "Unsharp Mask", "Unsharp Mask");)

} // namespace NImage
