#pragma once

#include "ImageEffect/EffectDefinition.h"
#include "ImageOperation/MImageFilter.h"
#include "Process/MDoubleParameter.h"

namespace NImage {

using NProcess::MDoubleParameter;

#define OImageAutoLevels_FIELDS(F, C) F(C, OBJECT, MidRange, MDoubleParameter)

// Stretches the values of the image over the whole range, MidRange being the tone that lands in the middle.
class OImageAutoLevels : public MImageFilter
{
    ZAVREK_EFFECT_CLASS(OImageAutoLevels, MImageFilter, OImageAutoLevels_FIELDS)
};

} // namespace NImage
