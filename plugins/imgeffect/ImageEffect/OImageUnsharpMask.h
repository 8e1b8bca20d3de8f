#pragma once

#include "ImageEffect/EffectDefinition.h"
#include "ImageOperation/MImageFilter.h"
#include "Process/MDoubleParameter.h"

namespace NImage {

using NProcess::MDoubleParameter;

#define OImageUnsharpMask_FIELDS(F, C)                                                                       \
    F(C, OBJECT, Radius, MDoubleParameter)                                                                   \
    F(C, OBJECT, Sharpness, MDoubleParameter)

// Sharpens by adding back the difference between the image and a blur of it of Radius.
class OImageUnsharpMask : public MImageFilter
{
    ZAVREK_EFFECT_CLASS(OImageUnsharpMask, MImageFilter, OImageUnsharpMask_FIELDS)
};

} // namespace NImage
