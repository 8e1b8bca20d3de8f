#pragma once

#include "ImageEffect/EffectDefinition.h"
#include "ImageOperation/MImageFilter.h"
#include "Process/MDoubleParameter.h"

namespace NImage {

using NProcess::MDoubleParameter;

#define OImageHSL_FIELDS(F, C)                                                                               \
    F(C, OBJECT, Hue, MDoubleParameter)                                                                      \
    F(C, OBJECT, Saturation, MDoubleParameter)                                                               \
    F(C, OBJECT, Lightness, MDoubleParameter)

// Turns the hue (in degrees) and changes the saturation and lightness of the image.
class OImageHSL : public MImageFilter
{
    ZAVREK_EFFECT_CLASS(OImageHSL, MImageFilter, OImageHSL_FIELDS)
};

} // namespace NImage
