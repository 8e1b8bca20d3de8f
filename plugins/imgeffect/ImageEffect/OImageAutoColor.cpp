#include "ImageEffect/OImageAutoColor.h"

namespace NImage {

#define OImageAutoColor_PARAMETERS(P)                                                                        \
    P(AdjustNeutralColor, toggle(true, "Adjust Neutral Color"), label(" ", "Adjust Neutral Color"))          \
    P(AdjustChannelContrast, toggle(true, "Adjust Contrast By Channel"),                                     \
      label(" ", "Adjust Contrast By Channel"))                                                              \
    P(ClipLow, real(0.1, 0.0, 100.0, 0.1), label("Clip Lows"))                                               \
    P(ClipHigh, real(0.1, 0.0, 100.0, 0.1), label("Clip Highs"))

ZAVREK_DEFINE_EFFECT(OImageAutoColor, "MImageFilter", OImageAutoColor_FIELDS, OImageAutoColor_PARAMETERS,
                     EffectDefinition::effect(type, "Auto Color", "Auto Color");)

} // namespace NImage
