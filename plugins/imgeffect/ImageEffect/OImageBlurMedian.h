#pragma once

#include "ImageEffect/EffectDefinition.h"
#include "ImageOperation/MImageFilter.h"
#include "Process/MIntegerParameter.h"

namespace NImage {

using NProcess::MIntegerParameter;

#define OImageBlurMedian_FIELDS(F, C) F(C, OBJECT, FilterSize, MIntegerParameter)

// Replaces each pixel by the median of its neighbourhood of FilterSize pixels; 0 leaves the image.
class OImageBlurMedian : public MImageFilter
{
    ZAVREK_EFFECT_CLASS(OImageBlurMedian, MImageFilter, OImageBlurMedian_FIELDS)

protected:
    bool doExecute(const TaskShared& task) override;
};

} // namespace NImage
