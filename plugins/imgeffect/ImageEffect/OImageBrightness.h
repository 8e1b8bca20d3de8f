#pragma once

#include "ImageEffect/EffectDefinition.h"
#include "ImageOperation/MImageFilter.h"
#include "Process/MDoubleParameter.h"

namespace NImage {

using NProcess::MDoubleParameter;

#define OImageBrightness_FIELDS(F, C)                                                                        \
    F(C, OBJECT, Brightness, MDoubleParameter)                                                               \
    F(C, OBJECT, Contrast, MDoubleParameter)                                                                 \
    F(C, OBJECT, ContrastMidPoint, MDoubleParameter)

// Brightness and contrast, the contrast turning about ContrastMidPoint (a fraction of the range).
class OImageBrightness : public MImageFilter
{
    ZAVREK_EFFECT_CLASS(OImageBrightness, MImageFilter, OImageBrightness_FIELDS)
};

} // namespace NImage
