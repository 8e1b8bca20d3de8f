#pragma once

#include "ImageEffect/EffectDefinition.h"
#include "ImageOperation/MImageFilter.h"
#include "Process/MDoubleParameter.h"

namespace NImage {

using NProcess::MDoubleParameter;

#define OImageSharpen_FIELDS(F, C) F(C, OBJECT, Sharpness, MDoubleParameter)

// Sharpens the image by Sharpness.
class OImageSharpen : public MImageFilter
{
    ZAVREK_EFFECT_CLASS(OImageSharpen, MImageFilter, OImageSharpen_FIELDS)

protected:
    bool doExecute(const TaskShared& task) override;
};

} // namespace NImage
