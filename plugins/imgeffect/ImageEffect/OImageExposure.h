#pragma once

#include "ImageEffect/EffectDefinition.h"
#include "ImageOperation/MImageFilter.h"
#include "Process/MDoubleParameter.h"

namespace NImage {

using NProcess::MDoubleParameter;

#define OImageExposure_FIELDS(F, C)                                                                          \
    F(C, OBJECT, Exposure, MDoubleParameter)                                                                 \
    F(C, OBJECT, Offset, MDoubleParameter)                                                                   \
    F(C, OBJECT, Gamma, MDoubleParameter)

// Exposure, offset and gamma of the whole image.
class OImageExposure : public MImageFilter
{
    ZAVREK_EFFECT_CLASS(OImageExposure, MImageFilter, OImageExposure_FIELDS)
};

} // namespace NImage
