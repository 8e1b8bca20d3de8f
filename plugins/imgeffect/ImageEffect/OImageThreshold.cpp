#include "ImageEffect/OImageThreshold.h"

namespace NImage {

#define OImageThreshold_PARAMETERS(P)                                                                        \
    P(Threshold, real(0.5, 0.0, 1.0, 0.01), label("Threshold"))                                              \
    P(Channel, choiceList(0, {"Lightness", "Luminance", "Red", "Green", "Blue", "Average "}),                \
      label("Channel"))                                                                                      \
    P(SoftThreshold, toggle(false, ""), label("Soft Threshold"))                                             \
    P(Invert, toggle(false, ""), label("Invert"))

ZAVREK_DEFINE_EFFECT(OImageThreshold, "MImageFilter", OImageThreshold_FIELDS, OImageThreshold_PARAMETERS,
                     EffectDefinition::unversionedEffect(type, "Threshold", "Threshold");)

} // namespace NImage
