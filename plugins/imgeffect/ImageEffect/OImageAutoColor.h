#pragma once

#include "ImageEffect/EffectDefinition.h"
#include "ImageOperation/MImageFilter.h"
#include "Process/MBooleanParameter.h"
#include "Process/MDoubleParameter.h"

namespace NImage {

using NProcess::MBooleanParameter;
using NProcess::MDoubleParameter;

#define OImageAutoColor_PARAMETERS(P, BASE, C)                                                               \
    P(C, AdjustNeutralColor, MBooleanParameter, toggle(true, "Adjust Neutral Color"),                        \
      label(" ", "Adjust Neutral Color"))                                                                    \
    P(C, AdjustChannelContrast, MBooleanParameter, toggle(true, "Adjust Contrast By Channel"),               \
      label(" ", "Adjust Contrast By Channel"))                                                              \
    P(C, ClipLow, MDoubleParameter, real(0.1, 0.0, 100.0, 0.1), label("Clip Lows"))                          \
    P(C, ClipHigh, MDoubleParameter, real(0.1, 0.0, 100.0, 0.1), label("Clip Highs"))

// Corrects the colours automatically: clips ClipLow and ClipHigh percent of the darkest and brightest
// values, and optionally neutralises the greys and stretches each channel alone. The two switches show
// their wording beside the check box, so their labels are a single blank.
class OImageAutoColor : public MImageFilter
{
    ZAVREK_EFFECT_CLASS(OImageAutoColor, MImageFilter, OImageAutoColor_PARAMETERS)

public:
    // The channels are stretched from their ranges over the whole picture and scaled by its means.
    bool readsWholeFigures(const TaskShared&) override { return true; }

protected:
    bool doExecute(const TaskShared& task) override;
};

} // namespace NImage
