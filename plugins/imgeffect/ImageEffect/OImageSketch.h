#pragma once

#include "ImageEffect/EffectDefinition.h"
#include "ImageOperation/MImageFilter.h"
#include "Process/MDoubleParameter.h"

namespace NImage {

using NProcess::MDoubleParameter;

#define OImageSketch_FIELDS(F, C)                                                                            \
    F(C, OBJECT, Radius, MDoubleParameter)                                                                   \
    F(C, OBJECT, Threshold, MDoubleParameter)                                                                \
    F(C, OBJECT, Smoothness, MDoubleParameter)

// Makes the image look sketched in pencil.
class OImageSketch : public MImageFilter
{
    ZAVREK_EFFECT_CLASS(OImageSketch, MImageFilter, OImageSketch_FIELDS)
};

} // namespace NImage
