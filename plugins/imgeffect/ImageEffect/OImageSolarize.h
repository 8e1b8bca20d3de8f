#pragma once

#include "ImageEffect/EffectDefinition.h"
#include "ImageOperation/MImageFilter.h"
#include "Process/MDoubleParameter.h"

namespace NImage {

using NProcess::MDoubleParameter;

#define OImageSolarize_FIELDS(F, C) F(C, OBJECT, Threshold, MDoubleParameter)

// Inverts the values of the image above Threshold.
class OImageSolarize : public MImageFilter
{
    ZAVREK_EFFECT_CLASS(OImageSolarize, MImageFilter, OImageSolarize_FIELDS)

protected:
    bool doExecute(const TaskShared& task) override;
};

} // namespace NImage
