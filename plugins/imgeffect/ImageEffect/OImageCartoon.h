#pragma once

#include "ImageEffect/EffectDefinition.h"
#include "ImageOperation/MImageFilter.h"
#include "Process/MDoubleParameter.h"
#include "Process/MIntegerParameter.h"

namespace NImage {

using NProcess::MDoubleParameter;
using NProcess::MIntegerParameter;

#define OImageCartoon_PARAMETERS(P, BASE, C)                                                                 \
    P(C, Smoothness, MDoubleParameter, real(0.5, 0.0, 2.0, 0.01), label("Smoothness"))                       \
    P(C, Sharpness, MDoubleParameter, real(5.0, 0.1, 100.0, 0.01), label("Sharpness"))                       \
    P(C, Threshold, MDoubleParameter, real(15.0, 0.0, 100.0, 0.01), label("Threshold"))                      \
    P(C, Thickness, MDoubleParameter, real(0.01, 0.0, 1.0, 0.01), label("Thickness"))                        \
    P(C, Quantize, MIntegerParameter, integer(100, 2, 256, 1), label("Colors"))

// Makes the image look drawn: smoothed, quantised to Quantize levels and outlined.
class OImageCartoon : public MImageFilter
{
    ZAVREK_EFFECT_CLASS(OImageCartoon, MImageFilter, OImageCartoon_PARAMETERS)

protected:
    bool doExecute(const TaskShared& task) override;
};

} // namespace NImage
