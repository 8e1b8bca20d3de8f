#pragma once

#include "ImageEffect/EffectDefinition.h"
#include "ImageOperation/MImageFilter.h"
#include "Process/MDoubleParameter.h"

namespace NImage {

using NProcess::MDoubleParameter;

#define OImageGlow_FIELDS(F, C)                                                                              \
    F(C, OBJECT, Amount, MDoubleParameter)                                                                   \
    F(C, OBJECT, Radius, MDoubleParameter)                                                                   \
    F(C, OBJECT, Sharpness, MDoubleParameter)                                                                \
    F(C, OBJECT, Blending, MDoubleParameter)

// Lays a blurred copy of the bright parts over the image in the "Screen" mode, with the opacity Blending (a
// fraction, not a blend mode).
class OImageGlow : public MImageFilter
{
    ZAVREK_EFFECT_CLASS(OImageGlow, MImageFilter, OImageGlow_FIELDS)
};

} // namespace NImage
