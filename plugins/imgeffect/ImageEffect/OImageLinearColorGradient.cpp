#include "ImageEffect/OImageLinearColorGradient.h"

namespace NImage {

#define OImageLinearColorGradient_PARAMETERS(P)                                                              \
    P(FirstColorWidth, real(0.0, 0.0, 1.0, 0.01), label("Color #1 Position"))                                \
    P(SecondColorWidth, real(1.0, 0.0, 1.0, 0.01), label("Color #2 Position"))                               \
    P(Angle, real(0.0, 0.0, 360.0, 1.0), label("Angle"))                                                     \
    P(Opacity, real(1.0, 0.0, 1.0, 0.01), label("Opacity"))                                                  \
    P(Blending, blendModes(0), label("Blending"))                                                            \
    P(FirstColor, colour(0, 0, 0, 255), label("Color #1"))                                                   \
    P(SecondColor, colour(255, 255, 255, 255), label("Color #2"))

ZAVREK_DEFINE_EFFECT(OImageLinearColorGradient, "MImageFilter", OImageLinearColorGradient_FIELDS,
                     OImageLinearColorGradient_PARAMETERS,
                     EffectDefinition::effect(type, "Linear Gradient", "Linear Gradient");)

} // namespace NImage
