#pragma once

#include "ImageEffect/EffectDefinition.h"
#include "ImageOperation/MImageFilter.h"
#include "Process/MDoubleParameter.h"

namespace NImage {

using NProcess::MDoubleParameter;

#define OImageColorBoost_FIELDS(F, C) F(C, OBJECT, Amount, MDoubleParameter)

// Raises the saturation of the image by Amount.
class OImageColorBoost : public MImageFilter
{
    ZAVREK_EFFECT_CLASS(OImageColorBoost, MImageFilter, OImageColorBoost_FIELDS)
};

} // namespace NImage
