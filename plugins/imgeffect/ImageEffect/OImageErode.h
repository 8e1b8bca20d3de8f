#pragma once

#include "ImageEffect/EffectDefinition.h"
#include "ImageOperation/MImageFilter.h"
#include "Process/MDoubleParameter.h"

namespace NImage {

using NProcess::MDoubleParameter;

#define OImageErode_FIELDS(F, C) F(C, OBJECT, Size, MDoubleParameter)

// Shrinks the bright areas of the image by Size.
class OImageErode : public MImageFilter
{
    ZAVREK_EFFECT_CLASS(OImageErode, MImageFilter, OImageErode_FIELDS)
};

} // namespace NImage
