#pragma once

#include "ImageEffect/EffectDefinition.h"
#include "ImageOperation/MImageFilter.h"
#include "Process/MDoubleParameter.h"
#include "Process/MIntegerParameter.h"

namespace NImage {

using NProcess::MDoubleParameter;
using NProcess::MIntegerParameter;

#define OImageCartoon_FIELDS(F, C)                                                                           \
    F(C, OBJECT, Smoothness, MDoubleParameter)                                                               \
    F(C, OBJECT, Sharpness, MDoubleParameter)                                                                \
    F(C, OBJECT, Threshold, MDoubleParameter)                                                                \
    F(C, OBJECT, Thickness, MDoubleParameter)                                                                \
    F(C, OBJECT, Quantize, MIntegerParameter)

// Makes the image look drawn: smoothed, quantised to Quantize levels and outlined.
class OImageCartoon : public MImageFilter
{
    ZAVREK_EFFECT_CLASS(OImageCartoon, MImageFilter, OImageCartoon_FIELDS)

protected:
    bool doExecute(const TaskShared& task) override;
};

} // namespace NImage
