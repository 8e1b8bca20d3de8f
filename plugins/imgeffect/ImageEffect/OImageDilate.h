#pragma once

#include "ImageEffect/EffectDefinition.h"
#include "ImageOperation/MImageFilter.h"
#include "Process/MDoubleParameter.h"

namespace NImage {

using NProcess::MDoubleParameter;

#define OImageDilate_FIELDS(F, C) F(C, OBJECT, Size, MDoubleParameter)

// Grows the bright areas of the image by Size.
class OImageDilate : public MImageFilter
{
    ZAVREK_EFFECT_CLASS(OImageDilate, MImageFilter, OImageDilate_FIELDS)
};

} // namespace NImage
