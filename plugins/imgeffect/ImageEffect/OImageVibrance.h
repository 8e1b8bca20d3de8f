#pragma once

#include "ImageEffect/EffectDefinition.h"
#include "ImageOperation/MImageFilter.h"
#include "Process/MDoubleParameter.h"

namespace NImage {

using NProcess::MDoubleParameter;

#define OImageVibrance_FIELDS(F, C) F(C, OBJECT, Amount, MDoubleParameter)

// Raises the saturation of the less saturated colours most.
class OImageVibrance : public MImageFilter
{
    ZAVREK_EFFECT_CLASS(OImageVibrance, MImageFilter, OImageVibrance_FIELDS)
};

} // namespace NImage
