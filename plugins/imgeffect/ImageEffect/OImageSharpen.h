#pragma once

#include "ImageEffect/EffectDefinition.h"
#include "ImageOperation/MImageFilter.h"
#include "Process/MDoubleParameter.h"

namespace NImage {

using NProcess::MDoubleParameter;

#define OImageSharpen_PARAMETERS(P, BASE, C)                                                                 \
    P(C, Sharpness, MDoubleParameter, real(0.15, 0.0, 1.0, 0.01),                                            \
      label("Sharpness", "The amount of sharpness"))

// Sharpens the image by Sharpness.
class OImageSharpen : public MImageFilter
{
    ZAVREK_EFFECT_CLASS(OImageSharpen, MImageFilter, OImageSharpen_PARAMETERS)

protected:
    bool doExecute(const TaskShared& task) override;
};

} // namespace NImage
