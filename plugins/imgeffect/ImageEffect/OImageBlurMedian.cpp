#include "ImageEffect/OImageBlurMedian.h"

namespace NImage {

#define OImageBlurMedian_PARAMETERS(P)                                                                       \
    P(FilterSize, integer(4, 0, 50, 1), label("Size", "Size of the median filter"))

ZAVREK_DEFINE_EFFECT(OImageBlurMedian, "MImageFilter", OImageBlurMedian_FIELDS, OImageBlurMedian_PARAMETERS,
                     EffectDefinition::effect(type, "Median Blur", "Blur using a median filter");)

} // namespace NImage
