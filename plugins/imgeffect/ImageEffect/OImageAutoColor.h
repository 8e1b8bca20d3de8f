#pragma once

#include "ImageEffect/EffectDefinition.h"
#include "ImageOperation/MImageFilter.h"
#include "Process/MBooleanParameter.h"
#include "Process/MDoubleParameter.h"

namespace NImage {

using NProcess::MBooleanParameter;
using NProcess::MDoubleParameter;

#define OImageAutoColor_FIELDS(F, C)                                                                         \
    F(C, OBJECT, AdjustNeutralColor, MBooleanParameter)                                                      \
    F(C, OBJECT, AdjustChannelContrast, MBooleanParameter)                                                   \
    F(C, OBJECT, ClipLow, MDoubleParameter)                                                                  \
    F(C, OBJECT, ClipHigh, MDoubleParameter)

// Corrects the colours automatically: clips ClipLow and ClipHigh percent of the darkest and brightest
// values, and optionally neutralises the greys and stretches each channel alone. The two switches show
// their wording beside the check box, so their labels are a single blank.
class OImageAutoColor : public MImageFilter
{
    ZAVREK_EFFECT_CLASS(OImageAutoColor, MImageFilter, OImageAutoColor_FIELDS)
};

} // namespace NImage
